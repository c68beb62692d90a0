// A model texture's kept images made into the colour and alpha images of its graph: the normal map of a
// height map, sizes raised to powers of two, the turn, and the two images brought to one size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/device/device_state.h"
#include "graphics/model/model_texture_image.h"
#include "graphics/pixel/pixel_image_ops.h"

namespace vorna {
namespace {

// The device's reported maximum texture size, set in SetUp so that raising sizes to powers of two
// does not depend on what the device state held before.
constexpr int kDeviceMaxTexture = 2048;

using PixelOf = std::uint32_t (*)(int x, int y);  // 0xAARRGGBB

// An uncompressed 32-bit TGA file, rows top-down.
std::vector<std::uint8_t> MakeTga(int width, int height, PixelOf pixel) {
    // An 18-byte TGA header: image type 2 (uncompressed true colour), little-endian width at bytes
    // 12–13 and height at 14–15, 32 bits per pixel. The descriptor 0x28 gives 8 alpha bits and a
    // top-left origin.
    std::vector<std::uint8_t> file = {0,
                                      0,
                                      2,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      static_cast<std::uint8_t>(width),
                                      static_cast<std::uint8_t>(width >> 8),
                                      static_cast<std::uint8_t>(height),
                                      static_cast<std::uint8_t>(height >> 8),
                                      32,
                                      0x28};
    // Writing the 0xAARRGGBB value low byte first stores each pixel as blue, green, red, alpha,
    // the byte order TGA uses.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = pixel(x, y);
            for (int shift : {0, 8, 16, 24}) file.push_back(static_cast<std::uint8_t>(argb >> shift));
        }
    }
    return file;
}

// An empty vector becomes a null pointer with size 0, which is how a case passes no colour or no
// alpha image.
MODELTEXTURESOURCE SourceOf(const std::vector<std::uint8_t>& file) {
    return MODELTEXTURESOURCE{file.empty() ? nullptr : file.data(), static_cast<std::int32_t>(file.size())};
}

// The bilinear scaler may round a flat colour down by one.
bool ChannelsWithinOne(std::uint32_t a, std::uint32_t b) {
    // Compares the four bytes one at a time; for example, 0x7F and 0x80 pass, while 0x7E and 0x80
    // fail.
    for (int shift : {0, 8, 16, 24}) {
        const int difference = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        if (difference < -1 || difference > 1) return false;
    }
    return true;
}

// One call to PrepareModelTextureImage and what it must produce: the expected colour size, the
// colour of pixel (0, 0), and the alpha width.
struct TEXTURECASE {
    const char* name;
    std::vector<std::uint8_t> color;
    std::vector<std::uint8_t> alpha;
    MODELTEXTUREOPTIONS options;
    int width;
    int height;
    std::uint32_t colorAt00;  // 0xAARRGGBB as read back, alpha bits included where the image has them
    int alphaWidth;           // 0: no alpha image
};

class ModelTextureImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Keeps the device's value so TearDown can put it back for later tests.
        kept_ = g_deviceState.maxTextureSize;
        g_deviceState.maxTextureSize = kDeviceMaxTexture;
    }
    void TearDown() override { g_deviceState.maxTextureSize = kept_; }

    std::int32_t kept_ = 0;
};

TEST_F(ModelTextureImageTest, ImagesComeOutAtTheSizesAndColoursTheGraphTakes) {
    const auto flat = [](int, int) -> std::uint32_t { return 0xFF808080; };
    const auto leftRed = [](int x, int) -> std::uint32_t { return x == 0 ? 0xFFFF0000 : 0xFF0000FF; };
    // A 3 x 5 source is raised to 4 x 8. A 2 x 1 image with red on the left has blue at (0, 0)
    // once turned. With no colour image, the colour takes the 4 x 2 alpha's size and is white. A 2
    // x 2 alpha grows to the 4 x 4 colour, and an 8 x 8 alpha makes the 4 x 4 colour grow to 8.
    const TEXTURECASE cases[] = {
        // n = (0, 0, 1): red and green 127.5 truncated, blue 255, alpha 0.
        {"a flat height map", MakeTga(4, 4, flat), {}, {1, 2.0f, 0}, 4, 4, 0x007F7FFF, 0},
        {"sizes raised to powers of two", MakeTga(3, 5, flat), {}, {}, 4, 8, 0xFF808080, 0},
        {"turned", MakeTga(2, 1, leftRed), {}, {0, 0, 1}, 2, 1, 0xFF0000FF, 0},
        {"white where there is no colour", {}, MakeTga(4, 2, flat), {}, 4, 2, 0xFFFFFFFF, 4},
        {"a smaller alpha grows to the colour",
         MakeTga(4, 4, flat),
         MakeTga(2, 2, flat),
         {},
         4,
         4,
         0xFF808080,
         4},
        {"a larger alpha sets the size", MakeTga(4, 4, flat), MakeTga(8, 8, flat), {}, 8, 8, 0xFF808080, 8},
    };
    for (const TEXTURECASE& c : cases) {
        SCOPED_TRACE(c.name);
        PIXELIMAGE color{};
        PIXELIMAGE alpha{};
        ASSERT_EQ(PrepareModelTextureImage(&color, &alpha, SourceOf(c.color), SourceOf(c.alpha), c.options),
                  0);
        EXPECT_EQ(color.width, c.width);
        EXPECT_EQ(color.height, c.height);
        // A format without alpha bits reads back alpha 0, so it is forced to 0xFF to match cases
        // that expect an opaque colour.
        std::uint32_t read = ReadPixelAsARGB8(&color, 0, 0);
        if (color.format.alphaWidth == 0) read |= 0xFF000000;
        EXPECT_TRUE(ChannelsWithinOne(read, c.colorAt00)) << std::hex << read;
        // An alpha width of 0 means no alpha image was made; when one was made, it must share the
        // colour image's height.
        EXPECT_EQ(alpha.width, c.alphaWidth);
        if (c.alphaWidth != 0) {
            EXPECT_EQ(alpha.height, color.height);
        }
        // Both images are freed on every pass, so each case starts from empty PIXELIMAGEs.
        FreePixelImage(&color);
        FreePixelImage(&alpha);
    }
}

TEST_F(ModelTextureImageTest, AnUnreadableSourceLeavesNoImage) {
    const std::vector<std::uint8_t> garbage = {1, 2, 3, 4};
    const std::vector<std::uint8_t> good =
        MakeTga(2, 2, [](int, int) -> std::uint32_t { return 0xFFFFFFFF; });
    // The unreadable bytes are tried once as the colour source and once as the alpha source, each
    // paired with a readable 2 x 2 image.
    for (const auto& [color, alpha] : {std::pair{garbage, good}, std::pair{good, garbage}}) {
        PIXELIMAGE colorImage{};
        PIXELIMAGE alphaImage{};
        EXPECT_EQ(PrepareModelTextureImage(&colorImage, &alphaImage, SourceOf(color), SourceOf(alpha), {}),
                  -1);
        // On failure, neither output holds pixels, including the image from the readable source,
        // so the caller has nothing to free.
        EXPECT_EQ(colorImage.pixels, nullptr);
        EXPECT_EQ(alphaImage.pixels, nullptr);
    }
}

}  // namespace
}  // namespace vorna
