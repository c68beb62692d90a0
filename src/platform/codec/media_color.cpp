/*
 * Turns decoded 8-bit YUV video frames into BGRA pixels through fixed-point lookup tables.
 * MakeMediaColorTables builds per-byte tables from the frame's range (full or video) and its luma
 * weights, which come from the tagged colorspace or, when untagged, from the picture size.
 * ConvertFrameToBgra then adds a pixel's table entries and clamps each channel.
 * ShowsInRendererColors reports whether a frame is full-range with BT.601 weights.
 */
#include "platform/codec/media_color.h"

#include <cmath>

extern "C" {
#include <libavutil/csp.h>
#include <libavutil/pixdesc.h>
}

namespace plat {

namespace {

constexpr int kFractionBits = 16;
constexpr double kOne = 1 << kFractionBits;
// kHalf is added to every luma entry, so the final shift rounds to nearest instead of truncating.
constexpr std::int32_t kHalf = 1 << (kFractionBits - 1);
constexpr int kChromaZero = 128;
constexpr int kVideoBlack = 16;
constexpr double kVideoLumaSteps = 219.0;
constexpr double kVideoChromaSteps = 224.0;
constexpr double kFullSteps = 255.0;
constexpr std::uint8_t kOpaque = 255;
constexpr int kBgraBytes = 4;
constexpr int kYuvComponents = 3;
constexpr int kByteDepth = 8;

// Pictures from this size up are high definition, as players take untagged ones.
constexpr int kHdMinWidth = 1280;
// A picture is high definition when its width is at least 1280 or its height exceeds 576. So
// 720×576 is standard, while 720×720 and 1280×720 are high definition.
constexpr int kSdMaxHeight = 576;

struct LumaWeights {
    double red;   // Kr
    double blue;  // Kb
};
constexpr LumaWeights kBt601{0.299, 0.114};
constexpr LumaWeights kBt709{0.2126, 0.0722};
// Weights read from rationals may differ from the literals in their last bits.
constexpr double kSameWeight = 1e-6;

bool IsFullRange(const AVFrame* frame) {
    // The YUVJ formats count as full range whatever range they are tagged with.
    switch (frame->format) {
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ444P:
        case AV_PIX_FMT_YUVJ440P:
        case AV_PIX_FMT_YUVJ411P:
            return true;
        default:
            return frame->color_range == AVCOL_RANGE_JPEG;
    }
}

LumaWeights WeightsOf(const AVFrame* frame) {
    // RGB and YCgCo tags describe no luma weights a YUV picture could be read with.
    const AVLumaCoefficients* tagged =
        frame->colorspace == AVCOL_SPC_RGB || frame->colorspace == AVCOL_SPC_YCGCO
            ? nullptr
            : av_csp_luma_coeffs_from_avcsp(frame->colorspace);
    // Kr and Kb are read from the rationals. Kg is derived later as 1 - Kr - Kb.
    if (tagged != nullptr) return LumaWeights{av_q2d(tagged->cr), av_q2d(tagged->cb)};
    const bool highDefinition = frame->width >= kHdMinWidth || frame->height > kSdMaxHeight;
    return highDefinition ? kBt709 : kBt601;
}

std::int32_t Fixed(double value) {
    return static_cast<std::int32_t>(std::lround(value * kOne));
}

std::uint8_t Channel(std::int32_t sum) {
    // Sums are 16.16 fixed point, and each channel is clamped to 0..255. For example, a sum of 300
    // << 16 gives 255 and any negative sum gives 0.
    const std::int32_t value = sum >> kFractionBits;
    if (value < 0) return 0;
    return value > 255 ? 255 : static_cast<std::uint8_t>(value);
}

// 8-bit YUV in any arrangement of planes the media libraries describe.
bool IsByteYuv(const AVPixFmtDescriptor* layout) {
    constexpr std::uint64_t kNotYuv =
        AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL;
    // Formats needing at least three components are required; RGB, palette, bitstream and hardware
    // formats are rejected.
    if (layout == nullptr || (layout->flags & kNotYuv) != 0 || layout->nb_components < kYuvComponents)
        return false;
    for (int i = 0; i < kYuvComponents; ++i) {
        // Each of the three components must be 8 bits at shift 0, so every sample is read as a
        // single byte.
        if (layout->comp[i].depth != kByteDepth || layout->comp[i].shift != 0) return false;
    }
    return true;
}

// Where one component of one row starts and how far apart its samples are.
struct ComponentRow {
    const std::uint8_t* start;
    int step;
};

ComponentRow RowOf(const AVFrame* frame, const AVComponentDescriptor& component, int row) {
    // The pointer is the plane base, plus row times linesize, plus the component's byte offset;
    // step is the byte distance between samples in the row.
    return ComponentRow{frame->data[component.plane] +
                            static_cast<std::ptrdiff_t>(row) * frame->linesize[component.plane] +
                            component.offset,
                        component.step};
}

}  // namespace

bool ShowsInRendererColors(const AVFrame* frame) {
    const LumaWeights weights = WeightsOf(frame);
    return IsFullRange(frame) && std::abs(weights.red - kBt601.red) < kSameWeight &&
           std::abs(weights.blue - kBt601.blue) < kSameWeight;
}

void MakeMediaColorTables(const AVFrame* frame, MediaColorTables* tables) {
    const bool full = IsFullRange(frame);
    const LumaWeights w = WeightsOf(frame);
    const double green = 1.0 - w.red - w.blue;
    // Video range stretches luma 16..235 (219 steps) to 0..255. For example, 235 maps to (235 -
    // 16) * 255 / 219 = 255, and 16 maps to 0.
    const double lumaScale = full ? 1.0 : kFullSteps / kVideoLumaSteps;
    const double chromaScale = full ? 1.0 : kFullSteps / kVideoChromaSteps;
    const int black = full ? 0 : kVideoBlack;
    for (int i = 0; i < 256; ++i) {
        const double chroma = (i - kChromaZero) * chromaScale;
        tables->luma[i] = Fixed((i - black) * lumaScale) + kHalf;
        // The tables use R = Y + 2(1 - Kr)V, B = Y + 2(1 - Kb)U, and G = Y - 2Kb(1 - Kb)/Kg·U -
        // 2Kr(1 - Kr)/Kg·V. With BT.601 these coefficients are 1.402, 1.772, 0.344 and 0.714.
        tables->vToRed[i] = Fixed(2 * (1 - w.red) * chroma);
        tables->uToGreen[i] = Fixed(-2 * w.blue * (1 - w.blue) / green * chroma);
        tables->vToGreen[i] = Fixed(-2 * w.red * (1 - w.red) / green * chroma);
        tables->uToBlue[i] = Fixed(2 * (1 - w.blue) * chroma);
    }
}

bool ConvertFrameToBgra(const AVFrame* frame, const MediaColorTables& tables,
                        std::vector<std::uint8_t>* sample) {
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    if (!IsByteYuv(layout)) return false;
    const int width = frame->width;
    // The output is packed rows of width * 4 bytes with no padding.
    sample->resize(static_cast<std::size_t>(width) * frame->height * kBgraBytes);
    std::uint8_t* out = sample->data();
    for (int y = 0; y < frame->height; ++y) {
        const ComponentRow luma = RowOf(frame, layout->comp[0], y);
        // Chroma rows are shared by 2^log2_chroma_h luma rows; for 4:2:0 the value is 1, so rows 0
        // and 1 both read chroma row 0.
        const ComponentRow u = RowOf(frame, layout->comp[1], y >> layout->log2_chroma_h);
        const ComponentRow v = RowOf(frame, layout->comp[2], y >> layout->log2_chroma_h);
        for (int x = 0; x < width; ++x) {
            // Chroma columns are shared the same way across 2^log2_chroma_w pixels.
            const int chroma = x >> layout->log2_chroma_w;
            const std::int32_t l = tables.luma[luma.start[x * luma.step]];
            const std::uint8_t cu = u.start[chroma * u.step];
            const std::uint8_t cv = v.start[chroma * v.step];
            // Bytes are written in BGRA order, and alpha is always opaque.
            out[0] = Channel(l + tables.uToBlue[cu]);
            out[1] = Channel(l + tables.uToGreen[cu] + tables.vToGreen[cv]);
            out[2] = Channel(l + tables.vToRed[cv]);
            out[3] = kOpaque;
            out += kBgraBytes;
        }
    }
    return true;
}

}  // namespace plat
