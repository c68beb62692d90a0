// One scene drawn through the public API by the whole engine, once on the device and once by the software
// renderer, read back through the screen read-back: the two pictures agree pixel for pixel where the draw
// is exact (opaque copies, colour keys, integer stretches, boxes) and within a stated tolerance where a
// blend rounds (the device blends in floating point, the software renderer in integer tables). A windowed
// device takes the desktop's depth, so the 16-bit pictures are drawn full screen. DXT files read back from
// their graphs and draw alike on both, whatever texture format the device keeps them in. A sprite with a
// transparent margin multiplied on every path weighs the product by its alpha on both, its margin leaving
// the screen as it was.
#include <gtest/gtest.h>
#include <vorna.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/lifecycle/run_state.h"
#include "graphics/draw/graph_read_back.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "graphics/screen/screen_state.h"
#include "graphics/transform/transform.h"
#include "graphics_image/image_fixtures.h"
#include "platform/window/display.h"
#include "support/immediate_vblank.h"

// After the fixtures: its vorna::testing would hide ::testing inside them.
#include "core_lifecycle/engine_test_support.h"

namespace vorna {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kTile = 32;

// How a region's pixels come about, which sets how far the two pictures may lie apart there.
enum class Rounding {
    Exact,     // copies, colour keys, integer stretches, boxes
    Blend,     // the device blends in floating point, the software renderer in integer tables
    Subtract,  // the software renderer subtracts 16-bit pixels on packed channels
    Multiply,  // the software renderer's 16-bit multiply divides by 32 and 64, not by 31 and 63
};

struct Region {
    const char* name;
    INTRECT rect;
    Rounding rounding;
};

// Where the scene puts each kind of draw; regions do not overlap.
const Region kRegions[] = {
    {"opaque copy", {8, 8, 40, 40}, Rounding::Exact},
    {"colour key", {48, 8, 80, 40}, Rounding::Exact},
    {"stretched x2", {88, 8, 152, 72}, Rounding::Exact},
    {"mirrored stretch", {160, 8, 224, 72}, Rounding::Exact},
    {"graph part", {232, 8, 248, 24}, Rounding::Exact},
    {"filled box", {8, 80, 72, 120}, Rounding::Exact},
    {"box frame", {80, 80, 140, 120}, Rounding::Exact},
    {"clipped draw", {300, 8, 316, 40}, Rounding::Exact},
    {"alpha 128", {8, 140, 40, 172}, Rounding::Blend},
    {"add 200", {48, 140, 80, 172}, Rounding::Blend},
    {"subtract 255", {88, 140, 120, 172}, Rounding::Subtract},
    {"image alpha", {128, 140, 160, 172}, Rounding::Blend},
    {"draw bright", {168, 140, 200, 172}, Rounding::Blend},
    {"image alpha at 128", {208, 140, 240, 172}, Rounding::Blend},
};

struct Picture {
    int colorBits = 0;
    int hardware = -1;
    std::vector<std::uint32_t> pixels;       // 0x00RRGGBB
    std::vector<std::uint32_t> graphPixels;  // 0xAARRGGBB of the graphs the scene read back, one by one
};

// Colour (x, y) of the opaque fixture: every pixel differs from its neighbours.
test::Bytes OpaqueRow(int y) {
    test::Bytes row;
    for (int x = 0; x < kTile; ++x) {
        row.push_back(static_cast<std::uint8_t>(x * 8));
        row.push_back(static_cast<std::uint8_t>(y * 8));
        row.push_back(static_cast<std::uint8_t>(255 - x * 4 - y * 3));
    }
    return row;
}

void WriteFixtures() {
    test::PngLayout opaque;
    opaque.width = opaque.height = kTile;
    std::vector<test::Bytes> rows;
    for (int y = 0; y < kTile; ++y) rows.push_back(OpaqueRow(y));
    test::WriteFile("opaque.png", test::MakePng(opaque, rows));

    test::PngLayout alpha = opaque;
    alpha.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    rows.clear();
    for (int y = 0; y < kTile; ++y) {
        test::Bytes row;
        for (int x = 0; x < kTile; ++x)
            row.insert(row.end(), {255, 200, 40, static_cast<std::uint8_t>(x * 8)});
        rows.push_back(row);
    }
    test::WriteFile("alpha.png", test::MakePng(alpha, rows));

    // A 24-bit BMP, bottom-up, with a black (transparent colour) ring around a coloured square.
    test::Bytes bits;
    for (int y = kTile - 1; y >= 0; --y) {
        for (int x = 0; x < kTile; ++x) {
            const bool inside = x >= 6 && x < 26 && y >= 6 && y < 26;
            bits.insert(bits.end(), {static_cast<std::uint8_t>(inside ? 40 : 0),
                                     static_cast<std::uint8_t>(inside ? 180 : 0),
                                     static_cast<std::uint8_t>(inside ? 90 + y : 0)});
        }
    }
    test::WriteFile("keyed.bmp", test::MakeBmp(kTile, kTile, 24, 0, {}, bits));
}

void DrawScene(Picture*) {
    const int opaque = LoadGraphFile("opaque.png", 0);
    const int alpha = LoadGraphFile("alpha.png", 0);
    const int keyed = LoadGraphFile("keyed.bmp", 0);
    ASSERT_GE(opaque, 0);
    ASSERT_GE(alpha, 0);
    ASSERT_GE(keyed, 0);
    const unsigned int grey = MakeScreenColor(128, 128, 128);
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    ASSERT_EQ(EraseDrawScreen(nullptr), 0);
    SetBlendingMode(BLENDING_OPAQUE, 0);
    EXPECT_EQ(DrawRectangle(0, 0, kWidth, kHeight, MakeScreenColor(20, 40, 60), 1), 0);
    EXPECT_EQ(DrawGraphAt(8, 8, opaque, 0), 0);
    EXPECT_EQ(DrawGraphAt(48, 8, keyed, 1), 0);
    EXPECT_EQ(DrawGraphStretched(88, 8, 152, 72, opaque, 0), 0);
    EXPECT_EQ(DrawGraphStretched(224, 8, 160, 72, opaque, 0), 0);
    EXPECT_EQ(DrawGraphPart(232, 8, 4, 4, 16, 16, opaque, 0, 0), 0);
    EXPECT_EQ(DrawRectangle(8, 80, 72, 120, MakeScreenColor(200, 30, 90), 1), 0);
    EXPECT_EQ(DrawRectangle(80, 80, 140, 120, MakeScreenColor(250, 250, 10), 0), 0);
    EXPECT_EQ(SetClipArea(300, 8, 316, 40), 0);
    EXPECT_EQ(DrawGraphAt(290, 8, opaque, 0), 0);
    EXPECT_EQ(SetClipArea(0, 0, kWidth, kHeight), 0);

    for (int x : {8, 48, 88, 128, 168, 208}) EXPECT_EQ(DrawRectangle(x, 140, x + kTile, 172, grey, 1), 0);
    SetBlendingMode(BLENDING_ALPHA, 128);
    EXPECT_EQ(DrawGraphAt(8, 140, opaque, 0), 0);
    SetBlendingMode(BLENDING_ADD, 200);
    EXPECT_EQ(DrawGraphAt(48, 140, opaque, 0), 0);
    SetBlendingMode(BLENDING_SUBTRACT, 255);
    EXPECT_EQ(DrawGraphAt(88, 140, opaque, 0), 0);
    SetBlendingMode(BLENDING_ALPHA, 255);
    EXPECT_EQ(DrawGraphAt(128, 140, alpha, 1), 0);
    SetBlendingMode(BLENDING_ALPHA, 128);
    EXPECT_EQ(DrawGraphAt(208, 140, alpha, 1), 0);
    SetBlendingMode(BLENDING_OPAQUE, 0);
    SetDrawBrightRgb(255, 128, 64);
    EXPECT_EQ(DrawGraphAt(168, 140, opaque, 0), 0);
    SetDrawBrightRgb(255, 255, 255);
}

struct ScreenSetup {
    int width = kWidth;
    int height = kHeight;
    int colorBits = 32;
    int windowed = 1;
};

// Full screen needs a display mode of the screen's size: the first one the display offers that holds
// the scene (the offscreen video driver offers only its desktop's).
bool FindFullScreenSetup(int colorBits, ScreenSetup* setup) {
    plat::DisplayMode mode{};
    for (int index = 0; plat::ReadDisplayMode(index, &mode); ++index) {
        if (mode.width >= kWidth && mode.height >= kHeight) {
            *setup = ScreenSetup{mode.width, mode.height, colorBits, 0};
            return true;
        }
    }
    return false;
}

Picture DrawAndRead(int hardware, const ScreenSetup& setup, void (*scene)(Picture*)) {
    Picture picture;
    testing::ResetEngineState();
    g_runState.graphicsOff = 0;
    ChangeWindowMode(setup.windowed);
    SetUseHardwareDrawing(hardware);
    ChangeScreenMode(setup.width, setup.height, setup.colorBits, 0);
    if (InitializeEngine() != 0) return picture;
    scene(&picture);
    GetScreenMode(nullptr, nullptr, &picture.colorBits);
    picture.hardware = g_screenState.hardware;
    PIXELIMAGE image{};
    if (LockDrawScreenPixels(INTRECT{0, 0, kWidth, kHeight}, &image, -1, 1, 0) == 0) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                picture.pixels.push_back(ReadPixelAsARGB8(&image, x, y) & 0xFFFFFF);
        }
        UnlockDrawScreenPixels();
    }
    TerminateEngine();
    return picture;
}

// The largest difference in red, green or blue; withAlpha also in alpha.
int ChannelDistance(std::uint32_t a, std::uint32_t b, bool withAlpha = false) {
    int worst = 0;
    for (int shift : {0, 8, 16, 24}) {
        if (shift == 24 && !withAlpha) break;
        const int d = std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
        worst = d > worst ? d : worst;
    }
    return worst;
}

// Pixels of the region farther apart than the tolerance in some channel; the first three are reported.
int CountMismatches(const Picture& a, const Picture& b, const Region& region, int tolerance) {
    int mismatches = 0;
    for (int y = region.rect.top; y < region.rect.bottom; ++y) {
        for (int x = region.rect.left; x < region.rect.right; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * kWidth + x);
            const int distance = ChannelDistance(a.pixels[at], b.pixels[at]);
            if (distance > tolerance && mismatches++ < 3) {
                ADD_FAILURE() << "(" << x << ", " << y << ") " << a.colorBits << " bits, hardware "
                              << a.hardware << ": " << std::hex << a.pixels[at] << "; " << std::dec
                              << b.colorBits << " bits, hardware " << b.hardware << ": " << std::hex
                              << b.pixels[at];
            }
        }
    }
    return mismatches;
}

// How far apart the device's and the software renderer's pixels may lie. At 32 bits exact draws agree to
// the bit and a blend may round to the neighbouring level (2 apart). At 16 bits the device keeps
// colour-keyed graphs in 5 bits a channel (the format with a 1-bit alpha for the key) and the software
// renderer in the screen's 5-6-5, so exact draws may lie one 6-bit step of green (4 levels) apart and a
// blend one 5-bit step (8); the software renderer's packed subtract works on the channels' upper bits,
// its red's lowest bit set unless green borrowed, which puts a channel up to two 5-bit steps (16) off, and
// its multiply divides by 32 and 64 instead of 31 and 63, which does the same.
int Tolerance(int colorBits, Rounding rounding) {
    switch (rounding) {
        case Rounding::Exact:
            return colorBits == 16 ? 4 : 0;
        case Rounding::Blend:
            return colorBits == 16 ? 8 : 2;
        case Rounding::Subtract:
        case Rounding::Multiply:
            return colorBits == 16 ? 16 : 2;
    }
    return 0;
}

class SamePictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WriteFixtures();
    }
    void TearDown() override {
        TerminateEngine();
        SetUseHardwareDrawing(1);
    }

    test::ImmediateVerticalBlank blank_;
};

struct DeviceCase {
    const char* name;
    int colorBits;
    int windowed;
};

void PrintTo(const DeviceCase& deviceCase, std::ostream* out) {
    *out << deviceCase.name;
}

class DeviceAndSoftwareTest : public SamePictureTest, public ::testing::WithParamInterface<DeviceCase> {
  protected:
    // The scene on the device in the case's screen and in software in a window of the same size and depth:
    // the software renderer switches the display's mode for full screen, and a display may lack 16-bit
    // modes.
    void DrawOnBoth(void (*scene)(Picture*)) {
        setup_ = ScreenSetup{kWidth, kHeight, GetParam().colorBits, GetParam().windowed};
        if (setup_.windowed == 0) {
            ASSERT_TRUE(FindFullScreenSetup(setup_.colorBits, &setup_)) << "no display mode holds the scene";
        }
        device_ = DrawAndRead(1, setup_, scene);
        ScreenSetup softwareSetup = setup_;
        softwareSetup.windowed = 1;
        software_ = DrawAndRead(0, softwareSetup, scene);
        ASSERT_EQ(device_.hardware, 1) << "the engine did not start on the device";
        ASSERT_EQ(software_.hardware, 0);
        ASSERT_EQ(device_.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
        ASSERT_EQ(software_.pixels.size(), device_.pixels.size());
    }

    ScreenSetup setup_{};
    Picture device_{};
    Picture software_{};
};

TEST_P(DeviceAndSoftwareTest, DrawTheSameScene) {
    ASSERT_NO_FATAL_FAILURE(DrawOnBoth(DrawScene));
    const ScreenSetup& setup = setup_;
    const Picture& device = device_;
    const Picture& software = software_;
    ASSERT_EQ(device.colorBits, setup.colorBits);
    ASSERT_EQ(software.colorBits, setup.colorBits);
    for (const Region& region : kRegions) {
        SCOPED_TRACE(region.name);
        EXPECT_EQ(CountMismatches(device, software, region, Tolerance(setup.colorBits, region.rounding)), 0);
    }
    // The pictures hold the scene: the opaque copy shows the fixture's own colour (5, 7) at (13, 15), to the
    // bit at 32 bits; a 16-bit channel keeps the top 5 or 6 of its 8 bits.
    const std::uint32_t fixture = 5 * 8 << 16 | 7 * 8 << 8 | (255 - 5 * 4 - 7 * 3);
    EXPECT_LE(ChannelDistance(device.pixels[15 * kWidth + 13], fixture), setup.colorBits == 16 ? 7 : 0);
    // The rest of the screen is the background box on both.
    const std::size_t corner = static_cast<std::size_t>((kHeight - 1) * kWidth + kWidth - 1);
    EXPECT_EQ(device.pixels[corner], software.pixels[corner]);
}

// A sprite with a fully transparent black margin of kMargin texels around cells of kCell x kCell texels:
// alpha changes from cell column to cell column, colour from cell row to cell row. Every value is a step
// of 17, which the device's 16-bit texture with alpha (4 bits a channel) keeps exactly.
constexpr int kMargin = 4;
constexpr int kCell = 4;
constexpr int kCells = 6;
constexpr std::uint8_t kCellAlphas[kCells] = {0, 17, 68, 136, 204, 255};
constexpr std::uint32_t kCellColors[kCells] = {0x000000, 0xFFFFFF, 0x4488CC, 0xCC8844, 0x22EE66, 0x886611};

void WriteMarginSprite() {
    test::PngLayout layout;
    layout.width = layout.height = kTile;
    layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    std::vector<test::Bytes> rows;
    for (int y = 0; y < kTile; ++y) {
        test::Bytes row;
        for (int x = 0; x < kTile; ++x) {
            const int column = (x - kMargin) / kCell;
            const int line = (y - kMargin) / kCell;
            if (x < kMargin || y < kMargin || column >= kCells || line >= kCells) {
                row.insert(row.end(), {0, 0, 0, 0});
                continue;
            }
            const std::uint32_t color = kCellColors[line];
            row.insert(row.end(),
                       {static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
                        static_cast<std::uint8_t>(color), kCellAlphas[column]});
        }
        rows.push_back(row);
    }
    test::WriteFile("margin.png", test::MakePng(layout, rows));
}

// Where the scene multiplies the sprite, on every path a graph takes: whole (the software renderer's run
// table), clipped by its first column, stretched, and on four corners (two triangles in the software
// renderer).
struct SpriteDraw {
    const char* name;
    int left;
    int top;
    int scale;
};

const SpriteDraw kSpriteDraws[] = {
    {"whole", 8, 8, 1},
    {"clipped by one column", 48, 8, 1},
    {"stretched x2", 88, 8, 2},
    {"on four corners x2", 160, 8, 2},
};

void DrawMultiplyScene(Picture*) {
    const int sprite = LoadGraphFile("margin.png", 0);
    ASSERT_GE(sprite, 0);
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    SetBlendingMode(BLENDING_OPAQUE, 0);
    EXPECT_EQ(DrawRectangle(0, 0, kWidth, kHeight, MakeScreenColor(230, 200, 150), 1), 0);
    SetBlendingMode(BLENDING_MULTIPLY, 0);
    EXPECT_EQ(DrawGraphAt(8, 8, sprite, 1), 0);
    EXPECT_EQ(SetClipArea(49, 8, 80, 40), 0);
    EXPECT_EQ(DrawGraphAt(48, 8, sprite, 1), 0);
    EXPECT_EQ(SetClipArea(0, 0, kWidth, kHeight), 0);
    EXPECT_EQ(DrawGraphStretched(88, 8, 152, 72, sprite, 1), 0);
    EXPECT_EQ(DrawGraphQuadF(160, 8, 224, 8, 224, 72, 160, 72, sprite, 1), 0);
    SetBlendingMode(BLENDING_OPAQUE, 0);
}

// The screen pixel showing texel (u, v) of a sprite draw, one pixel inside the texel when stretched.
std::size_t PixelOfTexel(const SpriteDraw& draw, int u, int v) {
    const int x = draw.left + u * draw.scale + draw.scale / 2;
    const int y = draw.top + v * draw.scale + draw.scale / 2;
    return static_cast<std::size_t>(y * kWidth + x);
}

// Cell centres where the two pictures lie farther apart than the tolerance, and margin texels that do
// not show the background, as "draw (u, v): device / software". The device and the software renderer
// may place a stretched or four-cornered sprite's texels a pixel apart, which a cell's centre never
// feels.
std::string SpriteDepartures(const Picture& device, const Picture& software, int tolerance) {
    const std::uint32_t background[2] = {device.pixels[4 * kWidth + 4], software.pixels[4 * kWidth + 4]};
    std::ostringstream out;
    out << std::hex;
    for (const SpriteDraw& draw : kSpriteDraws) {
        const auto report = [&](int u, int v) {
            const std::size_t at = PixelOfTexel(draw, u, v);
            out << draw.name << " (" << std::dec << u << ", " << v << std::hex << "): " << device.pixels[at]
                << " / " << software.pixels[at] << "  ";
        };
        for (int line = 0; line < kCells; ++line) {
            for (int column = 0; column < kCells; ++column) {
                const int u = kMargin + column * kCell + kCell / 2;
                const int v = kMargin + line * kCell + kCell / 2;
                const std::size_t at = PixelOfTexel(draw, u, v);
                if (ChannelDistance(device.pixels[at], software.pixels[at]) > tolerance) report(u, v);
            }
        }
        for (const auto& [u, v] :
             {std::pair{kMargin / 2, kMargin / 2}, std::pair{kMargin / 2, kTile / 2},
              std::pair{kTile / 2, kTile - 1 - kMargin / 2}, std::pair{kTile - 2, kTile - 2}}) {
            const std::size_t at = PixelOfTexel(draw, u, v);
            if (device.pixels[at] != background[0] || software.pixels[at] != background[1]) report(u, v);
        }
    }
    return out.str();
}

// Columns of the clipped sprite that differ from the whole one's, as "(x, y)".
std::string ClippedDepartures(const Picture& picture) {
    const SpriteDraw& whole = kSpriteDraws[0];
    const SpriteDraw& clipped = kSpriteDraws[1];
    std::string out;
    for (int y = whole.top; y < whole.top + kTile; ++y) {
        for (int x = 1; x < kTile; ++x) {
            const std::size_t a = static_cast<std::size_t>(y * kWidth + whole.left + x);
            const std::size_t b = static_cast<std::size_t>(y * kWidth + clipped.left + x);
            if (picture.pixels[a] != picture.pixels[b])
                out += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
        }
    }
    return out;
}

TEST_P(DeviceAndSoftwareTest, MultiplyBySpriteAlpha) {
    WriteMarginSprite();
    ASSERT_NO_FATAL_FAILURE(DrawOnBoth(DrawMultiplyScene));
    EXPECT_EQ(SpriteDepartures(device_, software_, Tolerance(setup_.colorBits, Rounding::Multiply)), "");
    EXPECT_EQ(ClippedDepartures(software_), "");
    EXPECT_EQ(ClippedDepartures(device_), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, DeviceAndSoftwareTest,
                         ::testing::Values(DeviceCase{"FullScreen16", 16, 0}, DeviceCase{"Window32", 32, 1}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) { return info.param.name; });

TEST_F(SamePictureTest, SoftwareAt16BitsFollows32Bits) {
    const Picture wide = DrawAndRead(0, ScreenSetup{kWidth, kHeight, 32, 1}, DrawScene);
    const Picture narrow = DrawAndRead(0, ScreenSetup{kWidth, kHeight, 16, 1}, DrawScene);
    ASSERT_EQ(wide.colorBits, 32);
    ASSERT_EQ(narrow.colorBits, 16);
    ASSERT_EQ(wide.pixels.size(), narrow.pixels.size());
    // Each 16-bit channel is within a step (8 levels) of the 32-bit one; the subtract of a pixel pair may put
    // the second pixel's blue two steps further (its low bits ride in the pair's guard bits).
    constexpr int kTolerance = 24;
    for (const Region& region : kRegions) {
        SCOPED_TRACE(region.name);
        EXPECT_EQ(CountMismatches(wide, narrow, region, region.rounding == Rounding::Exact ? 8 : kTolerance),
                  0);
    }
}

// 8 x 8 DXT files of 2 x 2 blocks: each block has end colours of its own and uses all four colour
// indices in every row; DXT3 and DXT5 alpha changes from pixel to pixel. The last DXT1 block puts the
// smaller end colour first, which makes index 3 transparent black.
constexpr int kDxtSide = 8;
constexpr int kDxtBlocks = 4;
constexpr std::uint16_t kEndColors[kDxtBlocks][2] = {
    {0xFA08, 0x2C5F}, {0xA01F, 0x07E8}, {0xFFE0, 0x4210}, {0x3186, 0xC618}};

test::Bytes ColorBlock(int block) {
    test::Bytes out;
    test::Put16(out, kEndColors[block][0]);
    test::Put16(out, kEndColors[block][1]);
    for (int row = 0; row < 4; ++row) {
        int indices = 0;
        for (int x = 0; x < 4; ++x) indices |= ((x + row + block) & 3) << (2 * x);
        out.push_back(static_cast<std::uint8_t>(indices));
    }
    return out;
}

test::Bytes ExplicitAlphaBlock(int block) {
    test::Bytes out;
    for (int pair = 0; pair < 8; ++pair) {
        const int first = (2 * pair + block * 5) & 0xF;
        const int second = (2 * pair + 1 + block * 5) & 0xF;
        out.push_back(static_cast<std::uint8_t>(first | second << 4));
    }
    return out;
}

// Even blocks interpolate eight alphas between their ends, odd blocks six with 0 and 255 added.
test::Bytes InterpolatedAlphaBlock(int block) {
    test::Bytes out = block % 2 == 0 ? test::Bytes{0xF0, 0x20} : test::Bytes{0x30, 0xE0};
    std::uint64_t indices = 0;
    for (int i = 0; i < 16; ++i) indices |= static_cast<std::uint64_t>((i + block) & 7) << (3 * i);
    for (int i = 0; i < 6; ++i) out.push_back(static_cast<std::uint8_t>(indices >> (8 * i)));
    return out;
}

test::Bytes MakeDxtFile(const char* fourCc) {
    test::Bytes blocks;
    for (int block = 0; block < kDxtBlocks; ++block) {
        if (fourCc[3] == '3') test::Append(blocks, ExplicitAlphaBlock(block));
        if (fourCc[3] == '5') test::Append(blocks, InterpolatedAlphaBlock(block));
        test::Append(blocks, ColorBlock(block));
    }
    test::DdsLayout layout;
    layout.width = layout.height = kDxtSide;
    layout.fourCc = test::FourCc(fourCc);
    return test::MakeDds(layout, blocks);
}

struct DxtFile {
    const char* fourCc;
    const char* name;
    Region region;  // where it is drawn
};

const DxtFile kDxtFiles[] = {
    {"DXT1", "dxt1.dds", {"DXT1", {8, 8, 8 + kDxtSide, 8 + kDxtSide}, Rounding::Blend}},
    {"DXT3", "dxt3.dds", {"DXT3", {24, 8, 24 + kDxtSide, 8 + kDxtSide}, Rounding::Blend}},
    {"DXT5", "dxt5.dds", {"DXT5", {40, 8, 40 + kDxtSide, 8 + kDxtSide}, Rounding::Blend}},
};
// Without a DXT format the device keeps each kind decoded in 8 bits a channel, where only the blend
// rounds.
constexpr int kDxtTolerance = 2;

void AppendGraphPixels(int graph, Picture* picture) {
    PIXELIMAGE image{};
    ASSERT_EQ(ReadGraphToPixelImage(graph, &image, nullptr), 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) picture->graphPixels.push_back(ReadPixelAsARGB8(&image, x, y));
    }
    FreePixelImage(&image);
}

void DrawDxtScene(Picture* picture) {
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    SetBlendingMode(BLENDING_OPAQUE, 0);
    EXPECT_EQ(DrawRectangle(0, 0, kWidth, kHeight, MakeScreenColor(90, 100, 110), 1), 0);
    SetBlendingMode(BLENDING_ALPHA, 255);
    for (const DxtFile& file : kDxtFiles) {
        const int graph = LoadGraphFile(file.name, 0);
        ASSERT_GE(graph, 0) << file.name;
        AppendGraphPixels(graph, picture);
        EXPECT_EQ(DrawGraphAt(file.region.rect.left, file.region.rect.top, graph, 1), 0);
    }
    SetBlendingMode(BLENDING_OPAQUE, 0);
}

TEST_F(SamePictureTest, DxtGraphsReadBackAndDrawAlike) {
    for (const DxtFile& file : kDxtFiles) test::WriteFile(file.name, MakeDxtFile(file.fourCc));
    const Picture device = DrawAndRead(1, ScreenSetup{}, DrawDxtScene);
    const Picture software = DrawAndRead(0, ScreenSetup{}, DrawDxtScene);
    ASSERT_EQ(device.hardware, 1) << "the engine did not start on the device";
    ASSERT_EQ(software.hardware, 0);
    constexpr std::size_t kGraphPixels = kDxtSide * kDxtSide;
    ASSERT_EQ(device.graphPixels.size(), std::size(kDxtFiles) * kGraphPixels);
    ASSERT_EQ(software.graphPixels.size(), device.graphPixels.size());
    for (std::size_t i = 0; i < std::size(kDxtFiles); ++i) {
        const DxtFile& file = kDxtFiles[i];
        SCOPED_TRACE(file.fourCc);
        int mismatches = 0;
        for (std::size_t at = i * kGraphPixels; at < (i + 1) * kGraphPixels; ++at) {
            const std::uint32_t a = device.graphPixels[at];
            const std::uint32_t b = software.graphPixels[at];
            if (ChannelDistance(a, b, true) > kDxtTolerance && mismatches++ < 3) {
                ADD_FAILURE() << "graph pixel " << at - i * kGraphPixels << ": device " << std::hex << a
                              << ", software " << b;
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(CountMismatches(device, software, file.region, kDxtTolerance), 0);
    }
}

}  // namespace
}  // namespace vorna
