/*
 * Decides and holds the texel-exact flag. DecideTexelExactFlag clears the flag and, on Direct3D
 * with filter shaders, runs RunFilterSelfTest. The self test draws a known image into an 8 x 8
 * render-target graph, inverts it in place with the flag set, and reads it back. It keeps the flag
 * only when IsInvertedExactly accepts the result. Every graph and image the test makes is freed
 * before it returns.
 */
#include "graphics/filter/texel_exact.h"

#include <cstring>

#include "graphics/draw/draw_settings.h"
#include "graphics/draw/graph_read_back.h"
#include "graphics/filter/filter_info.h"
#include "graphics/filter/filter_shader_device.h"
#include "graphics/filter/graph_filter.h"
#include "graphics/filter/soft_pixels.h"
#include "graphics/graph/graph_record.h"
#include "graphics/transfer/pixel_transfer.h"

namespace vorna {

namespace {

constexpr int kTestSize = 8;
constexpr int kDiagonalPixels = 4;
// (red, green, blue) of the diagonal pixels (i, i).
constexpr int kDiagonal[kDiagonalPixels][3] = {
    {204, 168, 80}, {128, 100, 245}, {66, 222, 143}, {34, 255, 78}};
// Per channel, written + read - 254 must lie in 0..2; for example, 204 read back as 51 sums to 255
// and passes.
constexpr int kInverseSum = 254;
constexpr int kInverseSlack = 2;

int g_texelExact = 0;

int MakeTestImage(PIXELIMAGE* image) {
    if (CreatePixelImageXRGB8(kTestSize, kTestSize, image) != 0) return -1;
    // Only the four diagonal pixels carry colour; the rest stay zero.
    ZeroPixelImageRect(image, 0, 0, kTestSize, kTestSize);
    for (int i = 0; i < kDiagonalPixels; ++i) {
        std::uint8_t* pixel = PixelAt(*image, i, i);
        pixel[kRed] = static_cast<std::uint8_t>(kDiagonal[i][0]);
        pixel[kGreen] = static_cast<std::uint8_t>(kDiagonal[i][1]);
        pixel[kBlue] = static_cast<std::uint8_t>(kDiagonal[i][2]);
        pixel[kAlpha] = 255;
    }
    return 0;
}

int MakeTestGraph(const PIXELIMAGE& image) {
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    settings.renderTarget = 1;
    settings.targetAlpha = 0;
    settings.emptyGraphAlpha = 0;
    const int graph = CreateEmptyGraph(&settings, kTestSize, kTestSize, 0, 0, 0);
    if (graph == -1) return -1;
    if (UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0) != 0) {
        // The graph is removed here when the upload fails, so the caller only has to free the
        // image.
        RemoveGraphHandle(graph);
        return -1;
    }
    return graph;
}

}  // namespace

int GetTexelExactFlag() {
    return g_texelExact;
}

void SetTexelExactFlag(int flag) {
    g_texelExact = flag != 0 ? 1 : 0;
}

int IsInvertedExactly(const PIXELIMAGE& written, const PIXELIMAGE& read) {
    for (int i = 0; i < kDiagonalPixels; ++i) {
        const std::uint8_t* in = PixelAt(written, i, i);
        const std::uint8_t* out = PixelAt(read, i, i);
        for (int c : {kRed, kGreen, kBlue}) {
            const int off = in[c] + out[c] - kInverseSum;
            if (off < 0 || off > kInverseSlack) return 0;
        }
    }
    return 1;
}

void DecideTexelExactFlag() {
    g_texelExact = 0;
    if (UsesDirect3D() != 0 && FilterShadersAvailable() != 0) RunFilterSelfTest();
}

int RunFilterSelfTest() {
    // The flag is cleared first, so every early return leaves it at 0.
    g_texelExact = 0;
    PIXELIMAGE written{};
    if (MakeTestImage(&written) != 0) return -1;
    const int graph = MakeTestGraph(written);
    if (graph == -1) {
        FreePixelImage(&written);
        return -1;
    }
    // The flag is set for the run so that the invert pass draws straight into the graph it reads.
    g_texelExact = 1;
    PIXELIMAGE read{};
    const bool ran =
        FilterWholeGraph(graph, FILTER_INVERT) == 0 && ReadGraphToPixelImage(graph, &read, nullptr) == 0;
    g_texelExact = ran && IsInvertedExactly(written, read) != 0 ? 1 : 0;
    RemoveGraphHandle(graph);
    FreePixelImage(&read);
    FreePixelImage(&written);
    // The return value says only whether the test ran; whether it passed is left in the flag.
    return ran ? 0 : -1;
}

}  // namespace vorna
