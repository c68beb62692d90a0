// The frame a layered window is given: the colour key (black, the graph transparent colour) and fully
// transparent pixels become 0, other pixels carry their alpha (scaled in unless premultiplied) or are
// opaque, 16-bit pixels widen without bit replication; and a present of a layered window goes there
// instead of the window surface.
#include <cstring>
#include <vector>

#include "core/system/system_info.h"
#include "core/system/system_information.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/present/present.h"
#include "platform/gdi/dib_present.h"
#include "screen_test_support.h"

namespace vorna {
namespace {

class LayeredOutputTest : public test::ScreenFixture {
  protected:
    void SetUp() override {
        StartGraphics(1);
        // A non-zero layeredWindow sends PresentScreen to the layered window image instead of the
        // window surface. With the version code at OSVER_WIN7 every present is expected with
        // ULW_ALPHA; OlderSystemsUseTheColourKeyAlone lowers it to OSVER_WINXP and gets
        // ULW_COLORKEY instead.
        g_windowState.layeredWindow = 1;
        g_systemInfo.osVersionCode = OSVER_WIN7;
    }
    // The layered bitmap and the recorded image are cleared before the base teardown, so a later
    // test's Shown cannot read an image left from this one.
    void TearDown() override {
        ReleaseLayeredWindowBitmap();
        plat::ClearLayeredWindowImage();
        ScreenFixture::TearDown();
    }

    // A one-row image of the given pixels (2 or 4 bytes each).
    template <typename Pixel>
    static PIXELIMAGE Row(std::vector<Pixel>& pixels, std::uint32_t red, std::uint32_t green,
                          std::uint32_t blue, std::uint32_t alpha) {
        PIXELIMAGE image{};
        // The bit count follows the element type: 16 for std::uint16_t, 32 for std::uint32_t.
        MakeFormatFromMasks(&image.format, sizeof(Pixel) * 8, red, green, blue, alpha, 0, 0, 0);
        image.width = static_cast<int>(pixels.size());
        image.height = 1;
        // Rows are packed with no padding, so three rgb565 pixels give a pitch of 6 bytes.
        image.pitch = static_cast<int>(pixels.size() * sizeof(Pixel));
        // The image only points into the vector, so the vector must outlive every present of the
        // returned image.
        image.pixels = pixels.data();
        return image;
    }

    // Copies width * height pixels out of the recorded image, so the result can outlive it; flags,
    // when given, receives the flags the image was shown with.
    std::vector<std::uint32_t> Shown(std::uint32_t* flags = nullptr) {
        plat::LayeredWindowImage shown{};
        EXPECT_TRUE(plat::ReadLayeredWindowImage(window_.handle(), &shown));
        if (flags != nullptr) *flags = shown.flags;
        return std::vector<std::uint32_t>(shown.pixels, shown.pixels + shown.width * shown.height);
    }
};

TEST_F(LayeredOutputTest, PixelRulesOfEachKindOfImage) {
    using Pixels = std::vector<std::uint32_t>;
    std::vector<std::uint32_t> xrgb{0x00000000, 0x00123456, 0x00FFFFFF};
    std::vector<std::uint16_t> rgb565{0x0000, 0xFFFF, 0x8410};
    // Worked values: 565 0xFFFF widens to F8 FC F8, not FF, and 0x8410 to 80 80 80. Black and
    // alpha-0 pixels become 0. Unpremultiplied 0x80FF8040 scales FF, 80 and 40 to 7F, 40 and 20.
    std::vector<std::uint32_t> argb{0xFF000000, 0x00123456, 0xFF123456, 0x80FF8040};
    struct Case {
        const char* name;
        PIXELIMAGE image;
        int alpha;
        int premultiplied;
        Pixels expected;
    };
    const Case cases[] = {
        {"xrgb", Row(xrgb, 0xFF0000, 0xFF00, 0xFF, 0), 0, 0, {0, 0xFF123456, 0xFFFFFFFF}},
        {"rgb565", Row(rgb565, 0xF800, 0x07E0, 0x001F, 0), 0, 0, {0, 0xFFF8FCF8, 0xFF808080}},
        {"argb", Row(argb, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 1, 0, {0, 0, 0xFF123456, 0x807F4020}},
        {"argb premultiplied",
         Row(argb, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
         1,
         1,
         {0, 0, 0xFF123456, 0x80FF8040}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null rectangle presents the whole row; the last two arguments are the image's alpha
        // and premultiplied switches.
        PresentLayeredWindow(&c.image, nullptr, c.alpha, c.premultiplied);
        std::uint32_t flags = 0;
        EXPECT_EQ(Shown(&flags), c.expected);
        EXPECT_EQ(flags, plat::ULW_ALPHA);
    }
}

TEST_F(LayeredOutputTest, OlderSystemsUseTheColourKeyAlone) {
    g_systemInfo.osVersionCode = OSVER_WINXP;
    std::vector<std::uint32_t> xrgb{0x00000000, 0x00123456};
    const PIXELIMAGE image = Row(xrgb, 0xFF0000, 0xFF00, 0xFF, 0);
    PresentLayeredWindow(&image, nullptr, 0, 0);
    std::uint32_t flags = 0;
    const std::vector<std::uint32_t> shown = Shown(&flags);
    EXPECT_EQ(flags, plat::ULW_COLORKEY);
    // Only the low 24 bits are compared, since the alpha byte of a colour-keyed image is not part
    // of the rule.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(shown[1] & 0xFFFFFF, 0x123456u);
}

TEST_F(LayeredOutputTest, PresentOfLayeredWindowGivesTheScreen) {
    // Right and bottom are exclusive, so this is the single pixel at x 5, y 3, which is index 3 *
    // 640 + 5.
    const INTRECT dot{5, 3, 6, 4};
    // The rest of the screen is cleared to black, the colour key, so it is expected to come out as
    // 0.
    FillMemImgPixels(&g_softScreens.screen, nullptr, 0);
    FillMemImgPixels(&g_softScreens.screen, &dot, 0x00ABCDEF);
    ASSERT_EQ(PresentScreen(nullptr), 0);
    plat::LayeredWindowImage shown{};
    ASSERT_TRUE(plat::ReadLayeredWindowImage(window_.handle(), &shown));
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
    // An opaque screen pixel reaches the layered image with alpha FF added.
    EXPECT_EQ(shown.pixels[3 * 640 + 5], 0xFFABCDEFu);
    EXPECT_EQ(shown.pixels[0], 0u);
}

}  // namespace
}  // namespace vorna
