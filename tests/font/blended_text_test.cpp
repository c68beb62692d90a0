// Edged text in black and white drawn under each blend mode over grey: every pixel the opaque draw lights
// must show the blend of its colour with the background, whether the software renderer takes the text
// through its scratch image, the device without reverse subtraction inverts around it, or the mask screen
// holds it back. On the device an edged glyph's edge image also covers the glyph's inside, so only a black
// edge leaves each pixel one blend of one colour there.
#include "font/font_system.h"
#include "font/text_draw.h"
#include "font_test_support.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/mask/mask.h"
#include "vorna.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vorna {
namespace {

constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kTextX = 10;
constexpr int kTextY = 20;
constexpr INTRECT kSeen{0, 0, 96, 64};
// The mask holds back the columns left of this one, through the first letter.
constexpr int kMaskedBelowX = 24;

struct BlendedTextCase {
    const char* name;
    test::DrawBackend backend;
    int colorBits;
    int blendMode;
    int blendParam;
    bool blackEdge;  // false: black text with a white edge
    bool masked;
};

int BlendChannel(int mode, int param, int dest, int src) {
    switch (mode) {
        case BLENDING_ALPHA:
            return dest + (src - dest) * param / 255;
        case BLENDING_ADD:
            return std::min(255, dest + src * param / 255);
        case BLENDING_SUBTRACT:
            return std::max(0, dest - src * param / 255);
        default:
            return src;
    }
}

std::uint32_t BlendRgb(int mode, int param, std::uint32_t dest, std::uint32_t src) {
    std::uint32_t blended = 0;
    for (int shift : {16, 8, 0}) {
        const int channel = BlendChannel(mode, param, static_cast<int>(dest >> shift & 0xFF),
                                         static_cast<int>(src >> shift & 0xFF));
        blended |= static_cast<std::uint32_t>(channel) << shift;
    }
    return blended;
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {16, 8, 0}) {
        worst = std::max(worst,
                         std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    }
    return worst;
}

bool Inside(const INTRECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

class BlendedTextTest : public test::FontTest, public ::testing::WithParamInterface<BlendedTextCase> {
  protected:
    void SetUp() override {
        // The device draws subtraction through the inversions, as one without reverse subtraction must.
        ASSERT_TRUE(StartWithFonts(GetParam().backend, GetParam().colorBits));
        if (GetParam().backend == test::DrawBackend::GlDevice) g_deviceState.blendOpSupported = 0;
        font_ = ::CreateFontToHandle("ＭＳ ゴシック", 24, 4, FONTKIND_EDGED, -1, 1, 0, -1);
        ASSERT_GE(font_, 0);
    }

    int Draw() const {
        const std::uint32_t text = GetParam().blackEdge ? kWhite : kBlack;
        const std::uint32_t edge = GetParam().blackEdge ? kBlack : kWhite;
        return ::DrawTextWithFont(kTextX, kTextY, "Ab", Screen(text), font_, Screen(edge), 0);
    }

    static std::uint32_t Screen(std::uint32_t rgb) {
        return MakeScreenColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF),
                               static_cast<int>(rgb & 0xFF));
    }

    // The software mask screen in the screen's format, its mask blocking the left columns.
    void UseMask() const {
        SetDefaultMemImgFormat(GetParam().colorBits == 32 ? MEMIMG_XRGB8888 : MEMIMG_RGB565);
        g_maskState.screenWanted = 1;
        ASSERT_EQ(RestoreMaskScreen(), 0);
        for (int y = 0; y < g_screenState.logicalHeight; ++y) {
            std::uint8_t* row = g_maskState.buffer + y * g_maskState.bufferPitch;
            for (int x = 0; x < g_screenState.logicalWidth; ++x) row[x] = x < kMaskedBelowX ? 1 : 0;
        }
        ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
        ASSERT_EQ(g_maskState.active, 1);
    }

    // Where masked text can show: right of the blocked columns, and within the rectangle the bracket
    // copies back, the text's line as tall as the font's size and three more rows.
    INTRECT MaskBracket() const {
        const FONTRECORD* record = GetFontRecord(font_);
        const int top = kTextY - record->leadingOffset / 2;
        return INTRECT{std::max(kTextX, kMaskedBelowX), top, g_drawState.drawArea.right,
                       top + record->size + 3};
    }

    int font_ = -1;
};

TEST_P(BlendedTextTest, EveryLitPixelShowsItsColourBlendedWithTheBackground) {
    const BlendedTextCase& c = GetParam();
    FillScreen(kGrey);
    const std::uint32_t background = ScreenPixel(kSeen.right - 1, kSeen.bottom - 1);
    ASSERT_EQ(Draw(), 0);
    const std::vector<std::uint32_t> direct = ReadScreen(kSeen);
    if (c.masked) {
        ASSERT_NO_FATAL_FAILURE(UseMask());
    }
    FillScreen(kGrey);
    ASSERT_EQ(SetBlendingMode(c.blendMode, c.blendParam), 0);
    ASSERT_EQ(Draw(), 0);
    ASSERT_EQ(SetBlendingMode(BLENDING_OPAQUE, 0), 0);
    if (c.masked) {
        ASSERT_EQ(EnableMaskScreen(0), 0);
    }
    const std::vector<std::uint32_t> blended = ReadScreen(kSeen);
    ASSERT_EQ(blended.size(), direct.size());

    const INTRECT reach = c.masked ? MaskBracket() : kSeen;
    const int tolerance = c.colorBits == 16 ? 10 : 2;
    int litDirect = 0, litExpected = 0, litBlended = 0, wrong = 0;
    for (int y = kSeen.top; y < kSeen.bottom; ++y) {
        for (int x = kSeen.left; x < kSeen.right; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * (kSeen.right - kSeen.left) + x);
            const bool lit = direct[i] != background;
            const std::uint32_t expected = lit && Inside(reach, x, y)
                                               ? BlendRgb(c.blendMode, c.blendParam, background, direct[i])
                                               : background;
            litDirect += lit ? 1 : 0;
            litExpected += expected != background ? 1 : 0;
            litBlended += blended[i] != background ? 1 : 0;
            if (ChannelDistance(blended[i], expected) > tolerance && wrong++ < 4) {
                ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << blended[i] << " for "
                              << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << litBlended << " pixels lit against " << litExpected << " expected of " << litDirect
                        << " drawn directly";
    EXPECT_GT(litExpected, 0);
}

constexpr test::DrawBackend kSoft = test::DrawBackend::Software;
constexpr test::DrawBackend kGl = test::DrawBackend::GlDevice;

const BlendedTextCase kCases[] = {
    {"Opaque32BlackText", kSoft, 32, BLENDING_OPAQUE, 0, false, false},
    {"Opaque32BlackEdge", kSoft, 32, BLENDING_OPAQUE, 0, true, false},
    {"Alpha32BlackText", kSoft, 32, BLENDING_ALPHA, 128, false, false},
    {"Alpha32BlackEdge", kSoft, 32, BLENDING_ALPHA, 128, true, false},
    {"Add32BlackText", kSoft, 32, BLENDING_ADD, 255, false, false},
    {"Add32BlackEdge", kSoft, 32, BLENDING_ADD, 255, true, false},
    {"Subtract32BlackText", kSoft, 32, BLENDING_SUBTRACT, 255, false, false},
    {"Subtract32BlackEdge", kSoft, 32, BLENDING_SUBTRACT, 255, true, false},
    {"Opaque16BlackText", kSoft, 16, BLENDING_OPAQUE, 0, false, false},
    {"Opaque16BlackEdge", kSoft, 16, BLENDING_OPAQUE, 0, true, false},
    {"Alpha16BlackText", kSoft, 16, BLENDING_ALPHA, 128, false, false},
    {"Alpha16BlackEdge", kSoft, 16, BLENDING_ALPHA, 128, true, false},
    {"Add16BlackText", kSoft, 16, BLENDING_ADD, 255, false, false},
    {"Add16BlackEdge", kSoft, 16, BLENDING_ADD, 255, true, false},
    {"Subtract16BlackText", kSoft, 16, BLENDING_SUBTRACT, 255, false, false},
    {"Subtract16BlackEdge", kSoft, 16, BLENDING_SUBTRACT, 255, true, false},
    {"MaskedAlpha32BlackEdge", kSoft, 32, BLENDING_ALPHA, 128, true, true},
    {"MaskedSubtract16BlackText", kSoft, 16, BLENDING_SUBTRACT, 255, false, true},
    {"DeviceSubtractBlackEdge", kGl, 32, BLENDING_SUBTRACT, 128, true, false},
};

INSTANTIATE_TEST_SUITE_P(Blends, BlendedTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorna
