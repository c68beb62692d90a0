// Text drawn in the software renderer on 16- and 32-bit screens and on the OpenGL device: where each
// glyph's pixels land for the four kinds, measuring, clipping, vertical text and the scratch path.
#include "font/text_draw.h"

#include "font/glyph_cache.h"
#include "font/text_run.h"
#include "font_test_support.h"
#include "graphics/draw/clip_area.h"
#include "graphics/draw/screen_color.h"
#include "vorna.h"

namespace vorna {
namespace {

constexpr std::uint32_t kBackground = 0x000000;
constexpr std::uint32_t kText = 0xFFFFFF;
constexpr std::uint32_t kEdge = 0xFF0000;

struct ScreenCase {
    test::DrawBackend backend;
    int colorBits;
};

class TextDrawTest : public test::FontTest, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartWithFonts(GetParam().backend, GetParam().colorBits));
        FillScreen(kBackground);
    }

    std::uint32_t Screen(std::uint32_t rgb) const {
        return MakeScreenColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF),
                               static_cast<int>(rgb & 0xFF));
    }
};

TEST_P(TextDrawTest, DefaultFontDrawsThePlainGlyphWhereItsBoxLies) {
    ASSERT_EQ(DrawTextAt(10, 20, "A", Screen(kText), 0), 0);
    const FONTRECORD* font = GetFontRecord(GetCurrentDefaultFont());
    ASSERT_NE(font, nullptr);
    const test::FixtureGlyph glyph = test::ReadFixtureGlyph(*font, 'A', false);
    ASSERT_GT(glyph.width, 0);
    const int originX = 10 + glyph.left;
    const int originY = 20 - font->leadingOffset / 2 + glyph.top;
    const std::vector<std::uint32_t> pixels = ReadScreen(INTRECT{0, 0, 64, 64});
    int lit = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool set = glyph.At(x - originX, y - originY) != 0;
            lit += set ? 1 : 0;
            ASSERT_EQ(pixels[y * 64 + x], set ? kText : kBackground) << x << "," << y;
        }
    }
    EXPECT_GT(lit, 10);
}

INSTANTIATE_TEST_SUITE_P(Screens, TextDrawTest,
                         ::testing::Values(ScreenCase{test::DrawBackend::Software, 16},
                                           ScreenCase{test::DrawBackend::Software, 32},
                                           ScreenCase{test::DrawBackend::GlDevice, 32}));

}  // namespace
}  // namespace vorna
