/*
 * Builds the colour and alpha images of a model texture from in-memory image files and hands them
 * to a graph. PrepareModelTextureImage clears both outputs and runs BuildImages. BuildImages reads
 * the alpha file first, so that a missing colour file can be replaced by white of the alpha's
 * size. It can turn the colour's heights into a normal map, raises each side to a power of two,
 * turns the images if asked and matches their sizes. Any failure frees both images, and
 * LoadModelTextureIntoGraph then loads a successful pair into an existing graph.
 */
#include "graphics/model/model_texture_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/device/device_state.h"
#include "graphics/image/image_load.h"
#include "graphics/load/graph_load.h"
#include "graphics/pixel/pixel_image_ops.h"

namespace vorna {

namespace {

// Floor for the bump scale, so a zero or negative scale still gives nz above zero and a normal of
// non-zero length.
constexpr float kMinBumpScale = 0.000001f;
constexpr float kHalfChannel = 127.5f;
constexpr float kChannelMax = 255.0f;
constexpr int kOpaqueWhiteByte = 0xFF;

int ReadSource(const MODELTEXTURESOURCE& source, PIXELIMAGE* image) {
    *image = PIXELIMAGE{};
    return LoadPixelImage(nullptr, source.data, source.size, 1, image, 0);
}

int MakeWhiteImage(int width, int height, PIXELIMAGE* image) {
    if (CreatePixelImageXRGB8(width, height, image) != 0) return -1;
    std::memset(image->pixels, kOpaqueWhiteByte, static_cast<std::size_t>(image->pitch) * height);
    return 0;
}

// Only the red channel counts as height. Coordinates wrap, so x + 1 on the last column reads the
// first column.
int HeightAt(PIXELIMAGE* image, int x, int y) {
    int red = 0, green = 0, blue = 0, alpha = 0;
    ReadPixelColor(image, x % image->width, y % image->height, &red, &green, &blue, &alpha);
    return red;
}

// Maps a unit component from -1..1 onto 0..255: -1 gives 0, 0 gives 127 and 1 gives 255.
int ChannelOf(float component) {
    return static_cast<int>((component + 1.0f) * kHalfChannel);
}

// Each pixel's normal from the slopes towards its right and lower neighbours (wrapping at the edges).
int MakeNormalMap(PIXELIMAGE* heights, float scale, PIXELIMAGE* normals) {
    if (CreatePixelImageARGB8(heights->width, heights->height, normals) != 0) return -1;
    const float s = std::max(scale, kMinBumpScale);
    for (int y = 0; y < heights->height; ++y) {
        for (int x = 0; x < heights->width; ++x) {
            const int h = HeightAt(heights, x, y);
            const float dx = static_cast<float>(HeightAt(heights, x + 1, y) - h) / kChannelMax;
            const float dy = static_cast<float>(HeightAt(heights, x, y + 1) - h) / kChannelMax;
            // With s = 2 on flat ground (dx = dy = 0) the normal is (0, 0, 4), which normalises to
            // (0, 0, 1) and is written as 127, 127, 255. A rise of 255 to the right gives dx = 1
            // and nx = -2, tilting the normal away from the rise.
            const float nx = -s * dx, ny = -s * dy, nz = s * s;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            WritePixelColor(normals, x, y, ChannelOf(nx / length), ChannelOf(ny / length),
                            ChannelOf(nz / length), 0);
        }
    }
    return 0;
}

int ReplaceWithNormalMap(PIXELIMAGE* color, float scale) {
    PIXELIMAGE normals{};
    if (MakeNormalMap(color, scale, &normals) != 0) return -1;
    FreePixelImage(color);
    *color = normals;
    return 0;
}

// Smallest power of two not below value, but it stops at the first power reaching limit. For
// example, 300 with limit 1024 gives 512, and 3000 gives 1024.
int NextPowerOfTwo(int value, int limit) {
    int power = 1;
    while (power < value && power < limit) power *= 2;
    return power;
}

int ScaleImage(PIXELIMAGE* image, int width, int height) {
    if (image->width == width && image->height == height) return 0;
    PIXELIMAGE scaled{};
    if (CreatePixelImage(width, height, &image->format, &scaled) != 0) return -1;
    StretchBlitPixelImage(0, 0, image->width, image->height, image, 0, 0, width, height, &scaled, 1);
    FreePixelImage(image);
    *image = scaled;
    return 0;
}

int FitToTexture(PIXELIMAGE* image, int turn) {
    // Each side is capped at half the device's largest texture side, and the cap is at least 1.
    const int limit = std::max(1, g_deviceState.maxTextureSize / 2);
    if (ScaleImage(image, NextPowerOfTwo(image->width, limit), NextPowerOfTwo(image->height, limit)) != 0)
        return -1;
    // The turn comes after scaling, on the final power-of-two image.
    return turn != 0 ? RotatePixelImage180(image) : 0;
}

int BringToOneSize(PIXELIMAGE* color, PIXELIMAGE* alpha) {
    // Nothing to do without an alpha image or when the sizes already agree.
    if (alpha->pixels == nullptr || (color->width == alpha->width && color->height == alpha->height))
        return 0;
    // An alpha image smaller in either side is scaled to the colour's size; otherwise the colour
    // grows to the alpha's. For example, colour 256x256 with alpha 128x256 scales the alpha to
    // 256x256.
    if (alpha->width < color->width || alpha->height < color->height)
        return ScaleImage(alpha, color->width, color->height);
    return ScaleImage(color, alpha->width, alpha->height);
}

int BuildImages(PIXELIMAGE* color, PIXELIMAGE* alpha, const MODELTEXTURESOURCE& colorSource,
                const MODELTEXTURESOURCE& alphaSource, const MODELTEXTUREOPTIONS& options) {
    // Alpha is read first because a missing colour source needs its size.
    if (alphaSource.data != nullptr && ReadSource(alphaSource, alpha) != 0) return -1;
    if (colorSource.data != nullptr) {
        if (ReadSource(colorSource, color) != 0) return -1;
    } else if (alpha->pixels == nullptr || MakeWhiteImage(alpha->width, alpha->height, color) != 0) {
        return -1;
    }
    // The bump conversion comes before resizing, so slopes are measured between the file's own
    // neighbouring pixels.
    if (options.bump != 0 && ReplaceWithNormalMap(color, options.bumpScale) != 0) return -1;
    if (FitToTexture(color, options.turn) != 0) return -1;
    if (alpha->pixels != nullptr && FitToTexture(alpha, options.turn) != 0) return -1;
    return BringToOneSize(color, alpha);
}

}  // namespace

int PrepareModelTextureImage(PIXELIMAGE* color, PIXELIMAGE* alpha, const MODELTEXTURESOURCE& colorSource,
                             const MODELTEXTURESOURCE& alphaSource, const MODELTEXTUREOPTIONS& options) {
    *color = PIXELIMAGE{};
    *alpha = PIXELIMAGE{};
    // On failure both images are freed here, so the caller frees them only after a 0.
    if (BuildImages(color, alpha, colorSource, alphaSource, options) == 0) return 0;
    FreePixelImage(color);
    FreePixelImage(alpha);
    return -1;
}

int LoadModelTextureIntoGraph(int graph, const PIXELIMAGE* color, const PIXELIMAGE* alpha) {
    GRAPHLOADPARAMS record{};
    FillGraphLoadParams(&record);
    // An alpha image without pixels is passed on as none.
    const PIXELIMAGE* alphaImage = alpha != nullptr && alpha->pixels != nullptr ? alpha : nullptr;
    return LoadGraphFromPixelImages(&record, 1, graph, color, alphaImage, 1, 0, 0, 0) < 0 ? -1 : 0;
}

}  // namespace vorna
