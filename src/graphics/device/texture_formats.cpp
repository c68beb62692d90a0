/*
 * Picks one of the 25 texture format indices for a storage request and describes each index as an
 * engine pixel format. ChooseTexFormatIndex tests in a fixed order: a DXT kind first, then one- or
 * two-channel formats, then four-channel float, then four-channel 16-bit integer, and last the
 * colour formats. The colour formats are split by render target, alpha channel, alpha test and
 * 16-bit colour. GetPixelFormatForTexFormat fills the whole table on its first in-range call,
 * guarded by g_formats.built, and then hands out pointers into it. Several entries are copies of
 * earlier ones with a few fields changed.
 */
#include "graphics/device/texture_formats.h"

namespace vorna {

namespace {

// Channel masks of the 5-6-5 layout in 16 bits.
constexpr std::uint32_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F;
// Eight bits per channel in a 32-bit pixel, with alpha in the top byte.
constexpr std::uint32_t kRed8 = 0xFF0000, kGreen8 = 0xFF00, kBlue8 = 0xFF, kAlpha8 = 0xFF000000u;

// built starts false, because the global is zero-initialised, and becomes true after the first
// build.
struct FormatTable {
    bool built;
    PIXELFORMAT formats[kTexFormatCount];
};

FormatTable g_formats;

// Zero masks and zero bit depth: only the channel count, bits per channel and float flag describe
// these formats.
void MakeChannels(PIXELFORMAT* format, int channels, int bits, int isFloat) {
    MakeFormatFromMasks(format, 0, 0, 0, 0, 0, channels, bits, isFloat);
}

// The order matters because later entries copy earlier ones. PLAIN16, PLAIN32 and ALPHA32 must be
// filled before the target, alpha-test and DXT entries that copy them.
void BuildFormats(PIXELFORMAT* formats) {
    MakeFormatFromMasks(&formats[TEXFMT_PLAIN16], 16, kRed565, kGreen565, kBlue565, 0, 0, 0, 0);
    MakeFormatFromMasks(&formats[TEXFMT_PLAIN32], 32, kRed8, kGreen8, kBlue8, 0, 0, 0, 0);
    MakeFormatFromMasks(&formats[TEXFMT_ALPHA16], 16, 0x0F00, 0x00F0, 0x000F, 0xF000, 0, 0, 0);
    MakeFormatFromMasks(&formats[TEXFMT_ALPHA32], 32, kRed8, kGreen8, kBlue8, kAlpha8, 0, 0, 0);
    MakeFormatFromMasks(&formats[TEXFMT_ALPHATEST16], 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 0, 0, 0);
    formats[TEXFMT_ALPHATEST32] = formats[TEXFMT_ALPHA32];
    for (int kind = PIXELKIND_DXT1; kind <= PIXELKIND_DXT5; ++kind) {
        // Each kind from PIXELKIND_DXT1 to PIXELKIND_DXT5 lands at the same offset from
        // TEXFMT_DXT1. This is the mapping ChooseTexFormatIndex uses.
        PIXELFORMAT& dxt = formats[TEXFMT_DXT1 + kind - PIXELKIND_DXT1];
        dxt = formats[TEXFMT_ALPHA32];
        dxt.kind = static_cast<std::uint8_t>(kind);
        // Bits per pixel: 4 for DXT1 and 8 for the other kinds.
        dxt.bitDepth = kind == PIXELKIND_DXT1 ? 4 : 8;
    }
    formats[TEXFMT_TARGET16] = formats[TEXFMT_PLAIN16];
    formats[TEXFMT_TARGET32] = formats[TEXFMT_PLAIN32];
    formats[TEXFMT_TARGETALPHA] = formats[TEXFMT_ALPHA32];
    MakeChannels(&formats[TEXFMT_INT16X4], 4, 16, 0);
    MakeChannels(&formats[TEXFMT_FLOAT16X4], 4, 16, 1);
    MakeChannels(&formats[TEXFMT_FLOAT32X4], 4, 32, 1);
    MakeChannels(&formats[TEXFMT_INT8X1], 1, 8, 0);
    MakeChannels(&formats[TEXFMT_INT16X1], 1, 16, 0);
    MakeChannels(&formats[TEXFMT_FLOAT16X1], 1, 16, 1);
    MakeChannels(&formats[TEXFMT_FLOAT32X1], 1, 32, 1);
    MakeChannels(&formats[TEXFMT_INT8X2], 2, 8, 0);
    MakeChannels(&formats[TEXFMT_INT16X2], 2, 16, 0);
    MakeChannels(&formats[TEXFMT_FLOAT16X2], 2, 16, 1);
    MakeChannels(&formats[TEXFMT_FLOAT32X2], 2, 32, 1);
}

// The bits per channel when the request gives them, else the colour bit depth, below the limit.
bool Below(const TEXFORMATREQUEST* request, int channelLimit, int depthLimit) {
    // For example, a one-channel float request with bitsPerChannel 0 and colorBits 16 tests 16 <
    // 32 and gets TEXFMT_FLOAT16X1.
    return request->bitsPerChannel != 0 ? request->bitsPerChannel < channelLimit
                                        : request->colorBits < depthLimit;
}

int ChooseChannelFormat(const TEXFORMATREQUEST* request) {
    const bool isFloat = request->floatChannels != 0;
    if (request->channelCount == 1) {
        if (isFloat) return Below(request, 32, 32) ? TEXFMT_FLOAT16X1 : TEXFMT_FLOAT32X1;
        return Below(request, 16, 16) ? TEXFMT_INT8X1 : TEXFMT_INT16X1;
    }
    // For two channels the colour-bit limits double because colorBits counts all channels. A float
    // request with colorBits 32 tests 32 < 64 and gets FLOAT16X2.
    if (isFloat) return Below(request, 32, 64) ? TEXFMT_FLOAT16X2 : TEXFMT_FLOAT32X2;
    return Below(request, 16, 32) ? TEXFMT_INT8X2 : TEXFMT_INT16X2;
}

int ChooseColorFormat(const TEXFORMATREQUEST* request) {
    // Any colorBits other than 16, zero included, picks the 32-bit variant.
    const bool is16 = request->colorBits == 16;
    if (request->renderTarget != 0) {
        // There is no alpha-test render target, so an alpha-test request is given the alpha
        // target.
        if (request->alphaChannel != 0 || request->alphaTest != 0) return TEXFMT_TARGETALPHA;
        return is16 ? TEXFMT_TARGET16 : TEXFMT_TARGET32;
    }
    if (request->alphaChannel != 0) return is16 ? TEXFMT_ALPHA16 : TEXFMT_ALPHA32;
    if (request->alphaTest != 0) return is16 ? TEXFMT_ALPHATEST16 : TEXFMT_ALPHATEST32;
    return is16 ? TEXFMT_PLAIN16 : TEXFMT_PLAIN32;
}

}  // namespace

int ChooseTexFormatIndex(const TEXFORMATREQUEST* request) {
    // A dxtKind outside the DXT range, such as 0, falls through to the other tests.
    if (request->dxtKind >= PIXELKIND_DXT1 && request->dxtKind <= PIXELKIND_DXT5) {
        return TEXFMT_DXT1 + request->dxtKind - PIXELKIND_DXT1;
    }
    // Channel counts other than 1 or 2 continue to the four-channel and colour choices.
    if (request->channelCount == 1 || request->channelCount == 2) return ChooseChannelFormat(request);
    if (request->floatChannels != 0) return Below(request, 32, 128) ? TEXFMT_FLOAT16X4 : TEXFMT_FLOAT32X4;
    // The float flag is tested first. For integer formats, more than 8 bits per channel gives
    // INT16X4 whatever colorBits says.
    if (request->bitsPerChannel > 8) return TEXFMT_INT16X4;
    return ChooseColorFormat(request);
}

const PIXELFORMAT* GetPixelFormatForTexFormat(int index) {
    // Indices 25 to 27 of the format list are also refused here. A refused call does not build the
    // table.
    if (index < 0 || index >= kTexFormatCount) return nullptr;
    if (!g_formats.built) {
        BuildFormats(g_formats.formats);
        g_formats.built = true;
    }
    return &g_formats.formats[index];
}

}  // namespace vorna
