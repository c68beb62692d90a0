// Font handles and the default font over the software renderer: settings, rebuilds, the glyph cache's
// slots, the recreation after a device reset, and a default face that cannot be built.
#include "font/font_system.h"

#include "core/lifecycle/run_state.h"
#include "font/glyph_cache.h"
#include "font/text_draw.h"
#include "font_test_support.h"
#include "graphics/draw/screen_color.h"
#include "vorna.h"

namespace vorna {
namespace {

class FontSystemTest : public test::FontTest {
  protected:
    // Each test runs on the software renderer at 32 bits.
    void SetUp() override { ASSERT_TRUE(StartWithFonts(test::DrawBackend::Software, 32)); }
};

TEST_F(FontSystemTest, StartingBuildsTheDefaultFontAndAChangeRebuildsIt) {
    const int first = GetCurrentDefaultFont();
    ASSERT_EQ(IsFontHandleValid(first), 1);
    EXPECT_EQ(GetFontHandleSize(first), 16);
    // Setting the size already in use keeps the same handle, with no rebuild.
    EXPECT_EQ(::SetDefaultFontSize(16), 0);
    EXPECT_EQ(GetCurrentDefaultFont(), first);
    // A new size builds the default again under a new handle and frees the old one.
    EXPECT_EQ(::SetDefaultFontSize(24), 0);
    const int second = GetCurrentDefaultFont();
    EXPECT_NE(second, first);
    EXPECT_EQ(IsFontHandleValid(first), 0);
    EXPECT_EQ(GetFontHandleSize(second), 24);
    EXPECT_EQ(::SetDefaultFontFace("HGP創英角ﾎﾟｯﾌﾟ体", -1), 0);
    char face[kFontFaceBytes] = {};
    // Only the face is asked for; the size and thickness pointers are null.
    ASSERT_EQ(QueryFontSettings(face, nullptr, nullptr, GetCurrentDefaultFont()), 0);
    EXPECT_STREQ(face, "HGP創英角ﾎﾟｯﾌﾟ体");
    // Text still draws through the rebuilt default font.
    EXPECT_EQ(::DrawTextAt(0, 0, "クリアタイム", MakeScreenColor(255, 255, 255), 0), 0);
    EXPECT_EQ(::DrawFormattedTextAt(0, 0, MakeScreenColor(255, 255, 255), "%d", 7), 0);
}

TEST_F(FontSystemTest, SettingsOfACreatedFont) {
    const int edged = ::CreateFontToHandle("ＭＳ ゴシック", 20, 3, FONTKIND_PLAIN, -1, 2, 0, -1);
    ASSERT_GE(edged, 0);
    const FONTRECORD* record = GetFontRecord(edged);
    // A plain kind given an edge size becomes the edged kind.
    EXPECT_EQ(record->kind, FONTKIND_EDGED);
    EXPECT_EQ(record->edgeSize, 2);
    EXPECT_EQ(record->charHeight % 2, 0);
    EXPECT_GE(record->cellSize, record->charHeight);
    // The software renderer gives no texture cache, unlike the OpenGL device.
    EXPECT_EQ(record->textureCache, 0);
    int size = 0;
    int thickness = 0;
    ASSERT_EQ(QueryFontSettings(nullptr, &size, &thickness, edged), 0);
    EXPECT_EQ(size, 20);
    EXPECT_EQ(thickness, 3);
    int watch = -1;
    // The watched int is set to 0 at once and to 1 when the font is deleted.
    ASSERT_EQ(WatchFontDeletion(edged, &watch), 0);
    EXPECT_EQ(watch, 0);
    EXPECT_EQ(::DeleteFontToHandle(edged), 0);
    EXPECT_EQ(watch, 1);
    // A deleted handle makes drawing fail with -1.
    EXPECT_EQ(::DrawTextWithFont(0, 0, "A", 0, edged, 0, 0), -1);
}

// The size asked for is the characters' height: a face whose cell holds leading is made again taller once.
TEST_F(FontSystemTest, LeadingIsTakenOutOnce) {
    const int font = ::CreateFontToHandle("IPAGothic", 16, -1, -1, -1, -1, 0, -1);
    ASSERT_GE(font, 0);
    const FONTRECORD* record = GetFontRecord(font);
    plat::TEXTMETRIC metrics{};
    plat::GetGdiTextMetrics(record->systemFont, &metrics);
    // The leading offset is how much taller than the 16 asked the face's cell came out.
    EXPECT_EQ(record->leadingOffset, metrics.tmHeight - 16);
    // Without its leadings the face is still at least 15 pixels tall.
    EXPECT_GE(metrics.tmHeight - metrics.tmInternalLeading - metrics.tmExternalLeading, 15);
}

TEST_F(FontSystemTest, SlotsAreTakenRoundRobin) {
    // The 20 sets the capacity, as the next check shows.
    const FONTCACHESETTINGS settings{1, 20};
    const int font = CreateFontToHandle(&settings, FONTDESIGN{nullptr, 16, -1, -1, -1, -1, 0}, -1, 0);
    ASSERT_GE(font, 0);
    FONTRECORD* record = GetFontRecord(font);
    EXPECT_EQ(record->capacity, 20);
    // The slot array holds one entry past the capacity, left unnumbered at -1.
    EXPECT_EQ(record->slots[20].number, -1);
    const char letters[] = "ABCDEFGHIJKLMNOPQRST";
    ASSERT_EQ(CacheStringGlyphs(-1, letters, font, nullptr, nullptr), 0);
    // Twenty new letters fill slots 0 to 19 in order, and the next slot wraps back to 0.
    EXPECT_EQ(record->codes['A'].slot, &record->slots[0]);
    EXPECT_EQ(record->codes['T'].slot, &record->slots[19]);
    EXPECT_EQ(record->nextSlot, 0);
    // The 21st character takes slot 0 back; its old character is no longer cached.
    ASSERT_EQ(CacheStringGlyphs(-1, "U ", font, nullptr, nullptr), 0);
    EXPECT_EQ(record->codes['A'].cached, 0);
    EXPECT_EQ(record->codes['U'].slot, &record->slots[0]);
    // A space gets a slot too, with an empty box but a positive advance.
    const GLYPHSLOT* space = record->codes[' '].slot;
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->boxWidth, 0);
    EXPECT_GT(space->advance, 0);
    // More new characters than the capacity: the rest are rendered one by one while measuring.
    EXPECT_GT(MeasureTextWidth("abcdefghijklmnopqrstuvwxyz0123456789", -1, font, 0), 0);
    // The last of the 36 characters ends up cached.
    EXPECT_EQ(record->codes['9'].cached, 1);
}

TEST_F(FontSystemTest, RecreatingKeepsHandlesSettingsAndSpacing) {
    const int font = ::CreateFontToHandle("HGP創英角ﾎﾟｯﾌﾟ体", 28, 5, FONTKIND_SMOOTH_EDGED, -1, 3, 0, -1);
    ASSERT_GE(font, 0);
    ASSERT_EQ(::SetFontSpacing(3, font), 0);
    const int defaultFont = GetCurrentDefaultFont();
    // Measured before the rebuild so that the spacing and metrics can be compared after it.
    const int width = MeasureTextWidth("スコア", -1, font, 0);
    ASSERT_EQ(RecreateAllFonts(), 0);
    // Both the created and the default font keep their handle values across the rebuild.
    ASSERT_EQ(IsFontHandleValid(font), 1);
    EXPECT_EQ(IsFontHandleValid(defaultFont), 1);
    const FONTRECORD* record = GetFontRecord(font);
    EXPECT_EQ(record->size, 28);
    EXPECT_EQ(record->thickness, 5);
    EXPECT_EQ(record->kind, FONTKIND_SMOOTH_EDGED);
    EXPECT_EQ(record->edgeSize, 3);
    EXPECT_EQ(record->spacing, 3);
    EXPECT_STREQ(record->face, "HGP創英角ﾎﾟｯﾌﾟ体");
    EXPECT_EQ(MeasureTextWidth("スコア", -1, font, 0), width);
}

TEST_F(FontSystemTest, DefaultFontOutlivesAScreenModeChange) {
    ::SetDefaultFontFace("IPAPGothic", -1);
    ::SetDefaultFontSize(24);
    const int before = GetCurrentDefaultFont();
    // Switching to 16-bit colour rebuilds the default font under a new handle that keeps its face
    // and size.
    ASSERT_EQ(ApplyScreenMode(640, 480, 16, 0, -1), 0);
    ASSERT_EQ(ReadScreenColorBits(), 16);
    const int after = GetCurrentDefaultFont();
    EXPECT_NE(after, before);
    EXPECT_EQ(GetFontHandleSize(after), 24);
    char face[kFontFaceBytes] = {};
    ASSERT_EQ(QueryFontSettings(face, nullptr, nullptr, after), 0);
    EXPECT_STREQ(face, "IPAPGothic");
}

// A default font that cannot be built is not tried again, nor a handle taken for it, on every draw.
TEST_F(FontSystemTest, FailedDefaultIsNotRetriedUntilItsSettingsChange) {
    // With the quit state set the default font cannot be built, so its handle stays -1.
    SetQuitState();
    ::SetDefaultFontSize(30);
    EXPECT_EQ(GetCurrentDefaultFont(), -1);
    // The check counter stays put over the draws below, so no build is tried again.
    const int checks = g_fontSystem.table.checkCounter;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(::DrawTextAt(0, 0, "A", 0, 0), -1);
    EXPECT_EQ(g_fontSystem.table.checkCounter, checks);
    // After the quit state is cleared, a new size builds the default font again.
    ClearQuitState();
    ::SetDefaultFontSize(31);
    EXPECT_NE(GetCurrentDefaultFont(), -1);
}

}  // namespace
}  // namespace vorna
