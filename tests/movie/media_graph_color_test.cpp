// Media-graph movies in the colours their streams mean: each stream's range (video or full) and matrix
// (BT.601 or BT.709), tagged or guessed from the picture's size when untagged, as the renderer's frame
// shows them against the standard conversion of the colours the test encoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "movie/handle/movie_record.h"
#include "movie/renderer/movie_renderer.h"
#include "support/media_writer.h"

namespace vorna {
namespace {

// Samples are taken at block centres, eight pixels in from each edge, so chroma subsampling and
// codec blur at block borders stay out of the measurement.
constexpr int kBlock = 16;

// Colours of 16 x 16 blocks, spread over the YUV cube, so that range and matrix errors both show.
constexpr test::YuvColor kPalette[] = {
    {16, 128, 128},  {235, 128, 128}, {81, 90, 240},  {145, 54, 34},  {41, 240, 110},  {170, 166, 16},
    {106, 202, 222}, {210, 16, 146},  {60, 100, 160}, {128, 180, 80}, {200, 110, 140}, {90, 150, 100},
};

// Block index steps by one per block across and by five per block row; for example (40, 20) is 2 +
// 5 × 1 = 7, which gives {210, 16, 146}. The modulo wraps over the 12 palette colours.
test::YuvColor BlockColor(int x, int y) {
    const int block = x / kBlock + 5 * (y / kBlock);
    return kPalette[block % std::size(kPalette)];
}

// The Kr and Kb luma coefficients; Kg follows as 1 - Kr - Kb.
struct Matrix {
    double red;   // Kr
    double blue;  // Kb
};
constexpr Matrix kBt601{0.299, 0.114};
constexpr Matrix kBt709{0.2126, 0.0722};

// Scales 0..1 to a byte, rounding to the nearest value and clamping colours that fall outside the
// gamut.
int ToByte(double value) {
    return std::clamp(static_cast<int>(std::lround(value * 255.0)), 0, 255);
}

// The standard YCbCr to R'G'B' conversion, 0xRRGGBB.
std::uint32_t ReferenceRgb(const test::YuvColor& c, bool fullRange, const Matrix& m) {
    // Video range maps luma 16..235 over 219 and chroma over 224; for example {81, 90, 240} at
    // BT.601 gives luma 65 / 219 ≈ 0.297, cr 0.5, red ≈ 0.297 + 0.701 ≈ 0.998, i.e. 254, while
    // blue and green round to 0.
    const double luma = fullRange ? c.y / 255.0 : (c.y - 16) / 219.0;
    const double chromaScale = fullRange ? 255.0 : 224.0;
    const double cb = (c.u - 128) / chromaScale;
    const double cr = (c.v - 128) / chromaScale;
    const double red = luma + 2 * (1 - m.red) * cr;
    const double blue = luma + 2 * (1 - m.blue) * cb;
    // Green is solved from Y = Kr·R + Kg·G + Kb·B.
    const double green = (luma - m.red * red - m.blue * blue) / (1 - m.red - m.blue);
    return static_cast<std::uint32_t>(ToByte(red) << 16 | ToByte(green) << 8 | ToByte(blue));
}

// The largest absolute difference over the blue, green and red bytes.
int ChannelError(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return worst;
}

// A clock that stays at 0, handed to RenderMediaFile.
std::uint64_t NoTime() {
    return 0;
}

TEST(MediaGraphColorTest, FramesShowTheStreamsRangeAndMatrix) {
    struct Case {
        const char* name;
        test::MediaClipRecipe recipe;
        bool fullRange;
        Matrix matrix;
        int tolerance;  // the encoders keep flat blocks nearly exact
    };
    // A recipe with only the range and matrix tags and the size set; the default 64 x 48 counts as
    // SD.
    const auto raw = [](AVColorRange range, AVColorSpace matrix, int width = 64, int height = 48) {
        test::MediaClipRecipe recipe;
        recipe.range = range;
        recipe.matrix = matrix;
        recipe.width = width;
        recipe.height = height;
        return recipe;
    };
    // A recipe for a real encoder and container, with options that keep quantisation near
    // lossless.
    const auto coded = [](const char* encoder, const char* container, AVPixelFormat format,
                          std::vector<std::pair<const char*, const char*>> options) {
        test::MediaClipRecipe recipe;
        recipe.encoder = encoder;
        recipe.container = container;
        recipe.pixelFormat = format;
        recipe.options = std::move(options);
        return recipe;
    };
    test::MediaClipRecipe taggedH264 =
        coded("libx264", "matroska", AV_PIX_FMT_YUV420P, {{"qp", "4"}, {"preset", "ultrafast"}});
    taggedH264.range = AVCOL_RANGE_MPEG;
    taggedH264.matrix = AVCOL_SPC_BT709;
    test::MediaClipRecipe mjpeg =
        coded("mjpeg", "matroska", AV_PIX_FMT_YUVJ420P, {{"qmin", "1"}, {"qmax", "1"}});
    mjpeg.range = AVCOL_RANGE_JPEG;
    // The untagged cases differ only in size: 64 x 48 must decode as BT.601 and 1280 x 720 as
    // BT.709, both in video range. Lossy encoders get a tolerance of 3 instead of 1.
    const Case cases[] = {
        {"video range, BT.601", raw(AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M), false, kBt601, 1},
        {"video range, BT.709", raw(AVCOL_RANGE_MPEG, AVCOL_SPC_BT709), false, kBt709, 1},
        {"full range, BT.601", raw(AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG), true, kBt601, 1},
        {"full range, BT.709", raw(AVCOL_RANGE_JPEG, AVCOL_SPC_BT709), true, kBt709, 1},
        {"untagged SD", raw(AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED), false, kBt601, 1},
        {"untagged HD", raw(AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, 1280, 720), false, kBt709, 1},
        {"MPEG-4", coded("mpeg4", "avi", AV_PIX_FMT_YUV420P, {{"qmin", "1"}, {"qmax", "2"}}), false, kBt601,
         3},
        {"VP8", coded("libvpx", "webm", AV_PIX_FMT_YUV420P, {{"qmin", "0"}, {"qmax", "4"}, {"crf", "4"}}),
         false, kBt601, 3},
        {"H.264 tagged BT.709", taggedH264, false, kBt709, 3},
        {"MJPEG", mjpeg, true, kBt601, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MediaClipRecipe recipe = c.recipe;
        recipe.color = BlockColor;
        const std::string path = std::string("clip.") + c.recipe.container;
        ASSERT_TRUE(test::WriteMediaClip(path, recipe));
        int result = 0;
        MovieRenderer* renderer = CreateMovieRendererFilter(&result);
        plat::MediaGraph* graph =
            plat::RenderMediaFile(path.c_str(), renderer, NoTime, g_movieSystem.mediaLimits, nullptr);
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(renderer->frameReady.load(), 1);
        int worst = 0;
        int worstX = 0;
        int worstY = 0;
        for (int y = kBlock / 2; y < recipe.height; y += kBlock) {
            for (int x = kBlock / 2; x < recipe.width; x += kBlock) {
                // Four bytes per pixel, with rows pitch bytes apart; bytes 2, 1 and 0 are packed
                // as 0xRRGGBB to match ReferenceRgb.
                const std::uint8_t* pixel = renderer->frameBuffer + y * renderer->pitch + x * 4;
                const std::uint32_t shown = pixel[2] << 16 | pixel[1] << 8 | pixel[0];
                const int error = ChannelError(shown, ReferenceRgb(BlockColor(x, y), c.fullRange, c.matrix));
                if (error > worst) {
                    worst = error;
                    worstX = x;
                    worstY = y;
                }
            }
        }
        // Reports only the worst block's position, to keep the failure message short.
        EXPECT_LE(worst, c.tolerance) << "at " << worstX << "," << worstY;
        plat::ReleaseMediaGraph(graph);
        DeleteMovieRenderer(renderer);
    }
}

}  // namespace
}  // namespace vorna
