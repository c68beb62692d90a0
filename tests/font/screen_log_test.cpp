// The on-screen log: what printing stores in its lines (tabs, line feeds, dropped bytes, wrapping by
// bytes and by pixels, scrolling, double-byte characters) and its font across a device reset.
#include "font/screen_log.h"

#include <cstring>
#include <string>

#include "font_test_support.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawscreen/draw_screen.h"
#include "support/stand_in_window.h"
#include "vorna.h"

namespace vorna {
namespace {

class ScreenLogTest : public test::FontTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartWithFonts(test::DrawBackend::Software, 32));
        ASSERT_TRUE(window_.Open("ScreenLogTest"));
        ASSERT_EQ(InitScreenLog(), 0);
    }

    void TearDown() override {
        EndScreenLog();
        test::FontTest::TearDown();
        window_.Close();
    }

    static std::string Line(int index) { return g_screenLog.lines[index]; }

    test::StandInMainWindow window_;
};

TEST_F(ScreenLogTest, TabsLineFeedsAndDroppedBytes) {
    EXPECT_EQ(IsScreenLogUsed(), 0);
    ASSERT_EQ(::PrintScreenLog("a\tb\n"), 0);
    EXPECT_EQ(IsScreenLogUsed(), 1);
    EXPECT_EQ(Line(0), "a    b");
    EXPECT_EQ(g_screenLog.currentLine, 1);
    ASSERT_EQ(::PrintScreenLog("why?\r\x07!%d", 5), 0);
    EXPECT_EQ(Line(1), "why!5");
}

TEST_F(ScreenLogTest, FullScreenScrollsTheOldestLineOut) {
    // A 480-pixel screen holds 30 lines of 16 pixels.
    for (int i = 0; i < 31; ++i) ::PrintScreenLog("%d\n", i);
    EXPECT_EQ(g_screenLog.currentLine, 29);
    EXPECT_EQ(Line(0), "2");
    EXPECT_EQ(Line(28), "30");
    EXPECT_EQ(Line(29), "");
}

TEST_F(ScreenLogTest, LongLinesWrapAtTheByteLimitWithoutSplittingCharacters) {
    // Narrow characters of a 16-pixel font: 254 bytes fit in the width of the screen only when it is wide.
    test::SetScreenSize(4000, 480, 32);
    std::string text(253, 'i');
    text += "ア";  // the double-byte character would end at byte 255: it starts the next line whole
    ::PrintScreenLog("%s", text.c_str());
    EXPECT_EQ(Line(0), std::string(253, 'i'));
    EXPECT_EQ(Line(1), "ア");
    EXPECT_EQ(g_screenLog.pixelWidth, MeasureTextWidth("ア", -1, g_screenLog.font, 0));
}

TEST_F(ScreenLogTest, LinesWrapAtTheScreenWidth) {
    const int width = MeasureTextWidth("W", -1, g_screenLog.font, 0);
    ASSERT_GT(width, 0);
    const int perLine = (640 - 1) / width;
    ::PrintScreenLog("%s", std::string(perLine + 3, 'W').c_str());
    EXPECT_EQ(Line(0).size(), static_cast<std::size_t>(perLine));
    EXPECT_EQ(Line(1), "WWW");
}

TEST_F(ScreenLogTest, FormattedTextIsCutAtItsBuffer) {
    test::SetScreenSize(4000, 480, 32);
    ::PrintScreenLog("%s", std::string(3000, 'i').c_str());
    std::size_t stored = 0;
    for (int i = 0; i <= g_screenLog.currentLine; ++i) stored += Line(i).size();
    EXPECT_EQ(stored, 1023u);
}

TEST_F(ScreenLogTest, ALeadByteAtTheEndOfTheTextStandsAlone) {
    ::PrintScreenLog("x\x82");
    EXPECT_EQ(Line(0), "x\x82");
    EXPECT_EQ(g_screenLog.column, 2);
}

TEST_F(ScreenLogTest, FlipDrawsThePrintedLinesOverTheFrame) {
    g_engineHooks.isScreenLogUsed = IsScreenLogUsed;
    g_engineHooks.drawScreenLog = DrawScreenLog;
    FillScreen(0x0000FF);
    SetBlendingMode(BLENDING_ADD, 100);
    ASSERT_EQ(FlipScreen(), 0);
    for (std::uint32_t pixel : ReadScreen(INTRECT{0, 0, 64, 16})) ASSERT_EQ(pixel, 0x0000FFu);
    ::PrintScreenLog("WWW");
    ASSERT_EQ(FlipScreen(), 0);
    g_engineHooks.isScreenLogUsed = nullptr;
    g_engineHooks.drawScreenLog = nullptr;
    int white = 0;
    int black = 0;
    for (std::uint32_t pixel : ReadScreen(INTRECT{0, 0, 64, 16})) {
        white += pixel == 0xFFFFFF ? 1 : 0;
        black += pixel == 0x000000 ? 1 : 0;
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(black, 10);
    EXPECT_EQ(g_drawState.blendMode, BLENDING_ADD);
    EXPECT_EQ(g_drawState.blendParam, 100);
}

// After the fonts are made again under their handle values the log keeps its font, so repeated resets
// do not leave a font behind each time.
TEST_F(ScreenLogTest, DeviceResetsDoNotMultiplyTheLogFont) {
    ::PrintScreenLog("before");
    const int font = g_screenLog.font;
    ASSERT_GE(font, 0);
    const int live = g_fontSystem.table.liveCount;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(RecreateAllFonts(), 0);
        EXPECT_EQ(g_screenLog.fontDeleted, 1);
        ::PrintScreenLog("after");
        EXPECT_EQ(g_screenLog.font, font);
        EXPECT_EQ(g_fontSystem.table.liveCount, live);
    }
    EXPECT_EQ(DrawScreenLog(), 0);
}

}  // namespace
}  // namespace vorna
