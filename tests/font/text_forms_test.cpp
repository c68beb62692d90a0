// The scaled and the opaque forms of the text walk, in the software renderer and on the OpenGL device.
// Scaled text is the unscaled picture stretched about the run's corner (only texture-cache fonts stretch:
// in software the glyphs keep their size, but the leading shift follows the vertical factor); the opaque
// form clears the empty pixels of every glyph box it writes into a MEMIMG, while texture draws stay
// transparent.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "font/text_draw.h"
#include "font/text_run.h"
#include "font_test_support.h"
#include "graphics/draw/screen_color.h"
#include "vorna.h"

namespace vorna {
namespace {

constexpr std::uint32_t kBackground = 0x404040;
constexpr std::uint32_t kText = 0xFFFFFF;
constexpr std::uint32_t kEdge = 0xFF0000;
// The unscaled picture is read this far around the run's corner, the scaled one as far times the factors.
constexpr int kMargin = 4;
constexpr int kReach = 48;

int FloorDiv(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

std::uint32_t Screen(std::uint32_t rgb) {
    return MakeScreenColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF),
                           static_cast<int>(rgb & 0xFF));
}

TEXTRUN DrawRunOf(int font, int x, int y, const char* text, int vertical) {
    return TEXTRUN{kTextRunDraw, x,       y,    text, Screen(kText), Screen(kEdge),
                   nullptr,      nullptr, font, -1,   vertical};
}

// Whether each channel of the pixel lies within those of the pixels around the one it should show, as a
// bilinear sample between them would. The edge and the glyph image are filtered apart before they are
// blended, which may land their mix a few levels outside.
constexpr int kLayerSlack = 8;

bool WithinNeighbours(std::uint32_t pixel, const std::vector<std::uint32_t>& picture, int width, int height,
                      int x, int y) {
    for (int shift : {16, 8, 0}) {
        int low = 255, high = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = std::clamp(x + dx, 0, width - 1);
                const int ny = std::clamp(y + dy, 0, height - 1);
                const int channel = static_cast<int>(picture[ny * width + nx] >> shift & 0xFF);
                low = std::min(low, channel);
                high = std::max(high, channel);
            }
        }
        const int channel = static_cast<int>(pixel >> shift & 0xFF);
        if (channel < low - kLayerSlack || channel > high + kLayerSlack) return false;
    }
    return true;
}

class TextFormsTest : public test::FontTest, public ::testing::WithParamInterface<test::DrawBackend> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartWithFonts(GetParam()));
        FillScreen(kBackground);
    }

    bool OnDevice() const { return GetParam() == test::DrawBackend::GlDevice; }

    // Draws on the screen: from the texture cache on the device, into the software screen's image else.
    int DrawOnScreen(TEXTRUN run) const {
        run.target = OnDevice() ? nullptr : &g_softScreens.screen;
        run.clip = &g_drawState.drawArea;
        return RenderTextRun(run, nullptr);
    }

    bool ScreenIsBackground() const {
        const std::vector<std::uint32_t> pixels = ReadScreen(INTRECT{0, 0, 640, 480});
        return std::all_of(pixels.begin(), pixels.end(),
                           [](std::uint32_t pixel) { return pixel == kBackground; });
    }
};

struct ScaleCase {
    const char* name;
    int kind;
    double scaleX;
    double scaleY;
    int vertical;
};

const ScaleCase kScaleCases[] = {
    {"plain 2x2", FONTKIND_PLAIN, 2.0, 2.0, 0},
    {"edged 3x2", FONTKIND_EDGED, 3.0, 2.0, 0},
    {"anti-aliased 2x3", FONTKIND_SMOOTH, 2.0, 3.0, 0},
    {"anti-aliased edged 2x2", FONTKIND_SMOOTH_EDGED, 2.0, 2.0, 0},
    {"plain vertical 2x2", FONTKIND_PLAIN, 2.0, 2.0, 1},
    {"edged vertical 3x2", FONTKIND_EDGED, 3.0, 2.0, 1},
    {"anti-aliased edged vertical 2x3", FONTKIND_SMOOTH_EDGED, 2.0, 3.0, 1},
};

// Each pixel of the scaled text shows the unscaled pixel it stretches: a factor of 2 gives every glyph pixel
// as a 2x2 block, spaces and spacing included. Across the line the device samples nearest texels, so the
// blocks are exact; turned glyphs are drawn bilinear, so there a pixel lies between its neighbours' values.
TEST_P(TextFormsTest, ScaledTextIsTheUnscaledPictureStretched) {
    for (const ScaleCase& c : kScaleCases) {
        SCOPED_TRACE(c.name);
        FillScreen(kBackground);
        const int font = ::CreateFontToHandle(nullptr, 16, -1, c.kind, -1, -1, 0, -1);
        ASSERT_GE(font, 0);
        ASSERT_EQ(::SetFontSpacing(2, font), 0);
        const FONTRECORD* record = GetFontRecord(font);
        const int leading = record->leadingOffset;
        const int stretchX = OnDevice() ? static_cast<int>(c.scaleX) : 1;
        const int stretchY = OnDevice() ? static_cast<int>(c.scaleY) : 1;

        ASSERT_GT(DrawOnScreen(DrawRunOf(font, 24, 24, "A B", c.vertical)), 0);
        TEXTRUN scaled = DrawRunOf(font, 200, 200, "A B", c.vertical);
        scaled.useScale = 1;
        scaled.scaleX = c.scaleX;
        scaled.scaleY = c.scaleY;
        ASSERT_GT(DrawOnScreen(scaled), 0);
        SetSamplingMode(0);

        // The corners the glyphs are placed from, after the leading shift.
        const int plainShift = leading / 2;
        const int scaledShift = static_cast<int>(leading * c.scaleY) / 2;
        const int plainX = c.vertical != 0 ? 24 - plainShift : 24;
        const int plainY = c.vertical != 0 ? 24 : 24 - plainShift;
        const int scaledX = c.vertical != 0 ? 200 - scaledShift : 200;
        const int scaledY = c.vertical != 0 ? 200 : 200 - scaledShift;
        const std::vector<std::uint32_t> plain =
            ReadScreen(INTRECT{plainX - kMargin, plainY - kMargin, plainX + kReach, plainY + kReach});
        const int left = scaledX - kMargin * stretchX;
        const int top = scaledY - kMargin * stretchY;
        const int width = (kMargin + kReach) * stretchX;
        const int height = (kMargin + kReach) * stretchY;
        const std::vector<std::uint32_t> stretched =
            ReadScreen(INTRECT{left, top, left + width, top + height});
        const int side = kMargin + kReach;
        const bool filtered = OnDevice() && c.vertical != 0;
        int misses = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int px = FloorDiv(left + x - scaledX, stretchX) + kMargin;
                const int py = FloorDiv(top + y - scaledY, stretchY) + kMargin;
                const std::uint32_t pixel = stretched[y * width + x];
                const bool matches = filtered ? WithinNeighbours(pixel, plain, side, side, px, py)
                                              : pixel == plain[py * side + px];
                misses += matches ? 0 : 1;
            }
        }
        EXPECT_EQ(misses, 0);
        EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](std::uint32_t p) { return p != kBackground; }),
                  20);
        ::DeleteFontToHandle(font);
    }
}

struct MeasureCase {
    const char* name;
    int useScale;
    double scaleX;
    double scaleY;
    int vertical;
};

// Measuring scales the advances of a texture-cache font along the line, with or without the flag; the pen
// keeps its fraction until the end. A memory-cache font measures unscaled.
TEST_P(TextFormsTest, MeasuringScalesTheAdvancesAlongTheLine) {
    const MeasureCase cases[] = {
        {"across", 1, 2.0, 3.0, 0},
        {"down", 1, 2.0, 3.0, 1},
        {"without the flag", 0, 1.5, 1.0, 0},
        {"fractional", 1, 1.25, 1.0, 0},
    };
    const int font = ::CreateFontToHandle(nullptr, 16, -1, FONTKIND_PLAIN, -1, -1, 0, -1);
    ASSERT_GE(font, 0);
    ASSERT_EQ(::SetFontSpacing(1, font), 0);
    const FONTRECORD* record = GetFontRecord(font);
    const int a = test::ReadFixtureGlyph(*record, 'A', false).advance;
    const int b = test::ReadFixtureGlyph(*record, 'B', false).advance;
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TEXTRUN run{kTextRunMeasure, 0, 0, "AB", 0, 0, nullptr, nullptr, font, -1, c.vertical};
        run.useScale = c.useScale;
        run.scaleX = c.scaleX;
        run.scaleY = c.scaleY;
        const double factor = OnDevice() ? (c.vertical != 0 ? c.scaleY : c.scaleX) : 1.0;
        const int expected = static_cast<int>((a + 1) * factor + (b + 1) * factor);
        TEXTSIZE size{};
        EXPECT_EQ(RenderTextRun(run, &size), expected);
        EXPECT_EQ(c.vertical != 0 ? size.height : size.width, expected);
        EXPECT_EQ(c.vertical != 0 ? size.width : size.height, record->charHeight);
    }
}

// Factors that are no number are refused; factors at the ends of the double range pin the pen and every
// position to the int range instead of overflowing. A factor of 0 shrinks the glyphs to nothing.
TEST_P(TextFormsTest, FactorsAtTheEndsAreRefusedOrPinned) {
    const int font = GetCurrentDefaultFont();
    const int width = MeasureTextWidth("AB", -1, font, 0);
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (double bad : {std::nan(""), kInfinity, -kInfinity}) {
        for (int vertical : {0, 1}) {
            TEXTRUN run = DrawRunOf(font, 10, 10, "AB", vertical);
            run.useScale = 1;
            run.scaleX = bad;
            EXPECT_EQ(DrawOnScreen(run), -1);
            run.scaleX = 1.0;
            run.scaleY = bad;
            EXPECT_EQ(DrawOnScreen(run), -1);
        }
    }
    EXPECT_TRUE(ScreenIsBackground());

    struct Extreme {
        double scale;
        int measured;  // on the device
    };
    for (const Extreme& e : {Extreme{1e300, INT_MAX}, Extreme{-1e300, INT_MIN}, Extreme{1e-300, 0}}) {
        SCOPED_TRACE(e.scale);
        for (int vertical : {0, 1}) {
            TEXTRUN run = DrawRunOf(font, 10, 10, "AB", vertical);
            run.useScale = 1;
            run.scaleX = e.scale;
            run.scaleY = e.scale;
            DrawOnScreen(run);
            run.mode = kTextRunMeasure;
            EXPECT_EQ(RenderTextRun(run, nullptr), OnDevice() ? e.measured : width);
        }
    }

    FillScreen(kBackground);
    TEXTRUN run = DrawRunOf(font, 10, 10, "AB", 0);
    run.useScale = 1;
    run.scaleX = 0.0;
    run.scaleY = 0.0;
    EXPECT_EQ(DrawOnScreen(run), OnDevice() ? 0 : width);
    EXPECT_EQ(ScreenIsBackground(), OnDevice());
}

// The box a glyph's opaque form clears: the outline's black box with the edge around it, at the pen.
struct GlyphBox {
    int left;
    int top;
    int right;
    int bottom;
};

std::vector<GlyphBox> GlyphBoxes(const FONTRECORD& font, const char* text, int x, int y) {
    const bool smooth = IsSmoothKind(font.kind);
    const int margin = EdgeMargin(font);
    std::vector<GlyphBox> boxes;
    int pen = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const test::FixtureGlyph glyph = test::ReadFixtureGlyph(font, static_cast<unsigned char>(*c), smooth);
        if (*c != ' ') {
            const int left = x + pen + glyph.left;
            const int top = y - font.leadingOffset / 2 + glyph.top;
            boxes.push_back(
                GlyphBox{left, top, left + glyph.width + 2 * margin, top + glyph.height + 2 * margin});
        }
        pen += glyph.advance + 2 * margin + font.spacing;
    }
    return boxes;
}

struct KindCase {
    int kind;
    const char* name;
};

std::uint32_t ReadRaw(const MEMIMG& image, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(image.pixels + y * image.base->pitch)[x];
}

// Both forms write the glyph and edge pixels alike. Inside each glyph's box, cut to the clip, the opaque
// form writes 0 (colour and alpha) where the transparent one leaves the image; outside the boxes, across
// the space and past the clip both leave it. Glyphs past the clip still advance the pen.
TEST_P(TextFormsTest, OpaqueFormClearsEachGlyphBoxInsideTheClip) {
    constexpr std::uint32_t kFill = 0x80404040;
    constexpr int kWidth = 96;
    constexpr int kHeight = 40;
    const char* text = "AgB W";
    const KindCase kinds[] = {{FONTKIND_PLAIN, "plain"},
                              {FONTKIND_EDGED, "edged"},
                              {FONTKIND_SMOOTH, "anti-aliased"},
                              {FONTKIND_SMOOTH_EDGED, "anti-aliased edged"}};
    const FONTCACHESETTINGS memoryOnly{1, 0};
    for (const KindCase& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const int font =
            CreateFontToHandle(&memoryOnly, FONTDESIGN{nullptr, 16, -1, kind.kind, -1, -1, 0}, -1, 0);
        ASSERT_GE(font, 0);
        const FONTRECORD& record = *GetFontRecord(font);
        ASSERT_EQ(record.textureCache, 0);
        const std::vector<GlyphBox> boxes = GlyphBoxes(record, text, 4, 12);
        const int clipRight = (boxes.back().left + boxes.back().right) / 2;
        const INTRECT clip{0, 0, clipRight, kHeight};
        MEMIMG images[2]{};
        for (int form = 0; form < 2; ++form) {
            ASSERT_EQ(CreateMemImg(&images[form], kWidth, kHeight, -1, 0, MEMIMG_XRGB8888, 0,
                                   IsSmoothKind(record.kind) ? 1 : 0, 0, nullptr),
                      0);
            FillMemImgPixels(&images[form], nullptr, kFill);
            TEXTRUN run = DrawRunOf(font, 4, 12, text, 0);
            run.target = &images[form];
            run.clip = &clip;
            run.transparent = form;
            EXPECT_EQ(RenderTextRun(run, nullptr), MeasureTextWidth(text, -1, font, 0));
        }
        const MEMIMG& opaque = images[0];
        const MEMIMG& transparent = images[1];
        int cleared = 0;
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inBox =
                    x < clipRight && std::any_of(boxes.begin(), boxes.end(), [&](const GlyphBox& b) {
                        return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
                    });
                const std::uint32_t drawn = ReadRaw(transparent, x, y);
                const std::uint32_t expected = drawn != kFill ? drawn : (inBox ? 0 : kFill);
                ASSERT_EQ(ReadRaw(opaque, x, y), expected) << x << "," << y;
                if (!inBox) {
                    ASSERT_EQ(drawn, kFill) << x << "," << y;
                }
                cleared += expected == 0 ? 1 : 0;
                lit += drawn != kFill ? 1 : 0;
            }
        }
        EXPECT_GT(cleared, 20);
        EXPECT_GT(lit, 20);
        ReleaseMemImg(&images[0]);
        ReleaseMemImg(&images[1]);
        ::DeleteFontToHandle(font);
    }
}

// On the screen: the software screen's image takes the opaque form's cleared boxes; the device draws from
// the texture cache, which is always transparent, so both forms give one picture there.
TEST_P(TextFormsTest, OpaqueFormOnTheScreenClearsOnlyInSoftware) {
    const int font = GetCurrentDefaultFont();
    ASSERT_GT(DrawOnScreen(DrawRunOf(font, 10, 20, "Ab", 0)), 0);
    const std::vector<std::uint32_t> transparent = ReadScreen(INTRECT{0, 0, 64, 64});
    FillScreen(kBackground);
    TEXTRUN run = DrawRunOf(font, 10, 20, "Ab", 0);
    run.transparent = 0;
    ASSERT_GT(DrawOnScreen(run), 0);
    const std::vector<std::uint32_t> opaque = ReadScreen(INTRECT{0, 0, 64, 64});
    int cleared = 0;
    for (std::size_t i = 0; i < opaque.size(); ++i) {
        if (opaque[i] == transparent[i]) continue;
        ASSERT_EQ(transparent[i], kBackground) << i;
        ASSERT_EQ(opaque[i], 0u) << i;
        ++cleared;
    }
    if (OnDevice()) {
        EXPECT_EQ(cleared, 0);
    } else {
        EXPECT_GT(cleared, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TextFormsTest,
                         ::testing::Values(test::DrawBackend::Software, test::DrawBackend::GlDevice),
                         [](const ::testing::TestParamInfo<test::DrawBackend>& info) {
                             return info.param == test::DrawBackend::Software ? "Software" : "GlDevice";
                         });

}  // namespace
}  // namespace vorna
