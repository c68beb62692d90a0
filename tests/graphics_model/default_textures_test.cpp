// The default model textures decode, through the engine's own readers, to the pixels they stand for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "graphics/model/model_default_textures.h"

namespace vorna {
namespace {

// Channels are plain ints so that a missing channel can hold -1. The defaulted == compares all
// four, so a texture without alpha must report -1 there and not 0.
struct RGBA {
    int r, g, b, a;  // a is -1 where the image has no alpha
    bool operator==(const RGBA&) const = default;
};

// Shifts the channel down and masks off width bits. For example, 0xFF8040 with shift 8 and width 8
// gives 0x80. A width of 0 means the format has no such channel.
int Channel(std::uint32_t value, int shift, int width) {
    return width == 0 ? -1 : static_cast<int>(value >> shift & ((1u << width) - 1));
}

// Copies only bytesPerPixel bytes into a zeroed 32-bit value, so pixels narrower than four bytes
// leave the upper bytes at 0. The pitch is widened before the row offset is multiplied.
RGBA PixelAt(const PIXELIMAGE& image, int x, int y) {
    const PIXELFORMAT& f = image.format;
    std::uint32_t value = 0;
    const auto* row =
        static_cast<const std::uint8_t*>(image.pixels) + static_cast<std::ptrdiff_t>(y) * image.pitch;
    std::memcpy(&value, row + x * f.bytesPerPixel, f.bytesPerPixel);
    return RGBA{Channel(value, f.redShift, f.redWidth), Channel(value, f.greenShift, f.greenWidth),
                Channel(value, f.blueShift, f.blueWidth), Channel(value, f.alphaShift, f.alphaWidth)};
}

// Maps x in 0..255 to one of four levels, for example x = 130 gives index 2 and 0xAA. The tested
// toon width of 256 keeps the index within the table.
int ToonStep(int x) {
    constexpr int kSteps[] = {0x00, 0x55, 0xAA, 0xFF};
    return kSteps[x / 64];
}

// One texture to decode: the size it must have, and a function that gives the expected pixel at
// each coordinate.
struct DEFAULTTEXTURECASE {
    const char* name;
    MODELDEFAULTTEXTURE texture;
    int width;
    int height;
    RGBA (*expected)(int x, int y);
};

// The white texture must be opaque. The toon and gray-ramp textures have no alpha and vary only
// along x.
const DEFAULTTEXTURECASE kCases[] = {
    {"white", MODELDEFAULTTEXTURE_WHITE, 8, 8,
     [](int, int) {
         return RGBA{255, 255, 255, 255};
     }},
    {"toon", MODELDEFAULTTEXTURE_TOON, 256, 8,
     [](int x, int) {
         return RGBA{ToonStep(x), ToonStep(x), ToonStep(x), -1};
     }},
    {"gray ramp", MODELDEFAULTTEXTURE_GRAYRAMP, 256, 8,
     [](int x, int) {
         return RGBA{x, x, x, -1};
     }},
};

TEST(ModelDefaultTextures, EveryPixelIsTheOneTheTextureStandsFor) {
    for (const DEFAULTTEXTURECASE& c : kCases) {
        SCOPED_TRACE(c.name);
        PIXELIMAGE image{};
        // Each decoded image is freed at the end of its pass, but only if every assertion before
        // that point held.
        ASSERT_EQ(DecodeModelDefaultTexture(c.texture, &image), 0);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        int mismatches = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                if (PixelAt(image, x, y) == c.expected(x, y)) continue;
                // Keeps the coordinates of the first mismatch only, so one failure message locates
                // the fault without flooding the log.
                if (mismatches++ == 0) firstX = x, firstY = y;
            }
        }
        EXPECT_EQ(mismatches, 0) << "first at (" << firstX << ", " << firstY << ")";
        FreePixelImage(&image);
    }
}

// With no graphs made yet, reloading must still report success.
TEST(ModelDefaultTextures, NoGraphToReloadIsNotAFailure) {
    EXPECT_EQ(ReloadModelDefaultTextures(), 0);
}

}  // namespace
}  // namespace vorna
