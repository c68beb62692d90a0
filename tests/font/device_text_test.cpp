// The texture-cache path on the OpenGL device: the same text gives the software renderer's picture, and
// a cache graph deleted from under a font is made again at the next draw.
#include "font/text_draw.h"

#include <algorithm>
#include <cstdlib>

#include "font_test_support.h"
#include "graphics/draw/screen_color.h"
#include "vorna.h"

namespace vorna {
namespace {

constexpr const char* kText = "スコア 12:34 評価ABC";

class DeviceTextTest : public test::FontTest {
  protected:
    // The text of one kind, across and down, as the screen shows it.
    std::vector<std::uint32_t> DrawKind(int kind) {
        FillScreen(0x000000);
        const unsigned int white = MakeScreenColor(255, 255, 255);
        const unsigned int red = MakeScreenColor(255, 0, 0);
        const int edgeSize = (kind & kFontKindEdgeBit) != 0 ? 2 : -1;
        const int font = ::CreateFontToHandle("ＭＳ ゴシック", 20, -1, kind, -1, edgeSize, 0, -1);
        EXPECT_GE(font, 0);
        EXPECT_EQ(::DrawTextWithFont(8, 8, kText, white, font, red, 0), 0);
        EXPECT_EQ(::DrawTextWithFont(400, 40, kText, white, font, red, 1), 0);
        ::DeleteFontToHandle(font);
        return ReadScreen(INTRECT{0, 0, 640, 480});
    }
};

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {16, 8, 0}) {
        worst = std::max(worst,
                         std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    }
    return worst;
}

struct KindTolerance {
    int kind;
    int tolerance;  // per channel, of 255
};

// Plain and edged pixels are the same. Anti-aliased ones differ by the texture's alpha steps (17 per level
// against the memory cache's 16) and where two glyph boxes overlap (the software path writes the later
// glyph's coverage over the earlier one's, the device blends both): within three of sixteen levels. At an
// anti-aliased edge the device also unites the coverage of every glyph pixel around while the memory cache
// keeps the strongest, which parts them by up to six levels where strokes meet.
TEST_F(DeviceTextTest, DeviceDrawsTheSoftwarePicture) {
    const KindTolerance kinds[] = {
        {FONTKIND_PLAIN, 0}, {FONTKIND_EDGED, 0}, {FONTKIND_SMOOTH, 51}, {FONTKIND_SMOOTH_EDGED, 96}};
    std::vector<std::vector<std::uint32_t>> software;
    ASSERT_TRUE(StartWithFonts(test::DrawBackend::Software, 32));
    for (const KindTolerance& kind : kinds) software.push_back(DrawKind(kind.kind));
    ShutDownGraphicsSystem();
    ASSERT_TRUE(StartWithFonts(test::DrawBackend::GlDevice, 32));
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(kinds[k].kind);
        const std::vector<std::uint32_t> device = DrawKind(kinds[k].kind);
        ASSERT_EQ(device.size(), software[k].size());
        int worst = 0;
        int lit = 0;
        for (std::size_t i = 0; i < device.size(); ++i) {
            worst = std::max(worst, ChannelDistance(device[i], software[k][i]));
            lit += software[k][i] != 0 ? 1 : 0;
        }
        EXPECT_LE(worst, kinds[k].tolerance);
        EXPECT_GT(lit, 500);
    }
}

TEST_F(DeviceTextTest, DeletedCacheGraphIsMadeAgainAtTheNextDraw) {
    ASSERT_TRUE(StartWithFonts(test::DrawBackend::GlDevice, 32));
    const int font = ::CreateFontToHandle(nullptr, 16, -1, FONTKIND_EDGED, -1, 1, 0, -1);
    ASSERT_GE(font, 0);
    const FONTRECORD* record = GetFontRecord(font);
    ASSERT_EQ(record->textureCache, 1);
    const int oldGraph = record->cacheGraph;
    ASSERT_EQ(::DeleteGraph(oldGraph), 0);
    EXPECT_EQ(record->rebuildGraphs, 1);
    FillScreen(0x000000);
    ASSERT_EQ(
        ::DrawTextWithFont(4, 4, "AB", MakeScreenColor(255, 255, 255), font, MakeScreenColor(0, 0, 255), 0),
        0);
    EXPECT_EQ(record->rebuildGraphs, 0);
    EXPECT_EQ(IsGraphHandleValid(record->cacheGraph), 1);
    EXPECT_EQ(IsGraphHandleValid(record->edgeGraph), 1);
    int white = 0;
    int blue = 0;
    for (std::uint32_t pixel : ReadScreen(INTRECT{0, 0, 48, 32})) {
        white += pixel == 0xFFFFFF ? 1 : 0;
        blue += pixel == 0x0000FF ? 1 : 0;
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(blue, 10);
}

}  // namespace
}  // namespace vorna
