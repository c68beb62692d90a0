// On the OpenGL device a camera change moves what is drawn in 3D. The screen camera of a selected 640 x 480
// draw screen puts a world point (x, y, 0) on pixel (x, 480 - y): its y axis points up.
#include <cmath>
#include <utility>

#include "graphics/blend/blend_commit.h"
#include "graphics/device/device_calls.h"
#include "graphics/draw/clip_area.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/transform/camera_setters.h"
#include "graphics_draw/draw_test_support.h"

namespace vorna {
namespace {

constexpr std::uint32_t kWorldFormat = plat::D3DFVF_XYZ | plat::D3DFVF_DIFFUSE;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlack = 0x000000;

class CameraPictureTest : public test::DrawTest {
  protected:
    void SetUp() override { ASSERT_TRUE(Start(test::DrawBackend::GlDevice)); }

    // A red square of world units (left, top)..(left + size, top + size) at depth 0.
    static void DrawWorldSquare(float left, float top, float size) {
        const float right = left + size;
        const float bottom = top + size;
        const std::uint32_t red = 0xFF000000u | kRed;
        const VERTEX3D square[6] = {{left, top, 0, red},     {right, top, 0, red},   {left, bottom, 0, red},
                                    {right, bottom, 0, red}, {left, bottom, 0, red}, {right, top, 0, red}};
        FlushVertexBatch(0);
        OpenDeviceScene();
        DropPendingTexture();
        PrepareDeviceDraw(nullptr, nullptr, DRAWFLAG_VERTEX_COLOR | DRAWFLAG_USER_CULL);
        CommitBlendState(0, nullptr, -1);
        ApplyVertexFormat(kWorldFormat);
        DeviceDrawPrimitiveUP(plat::D3DPT_TRIANGLELIST, 2, square, sizeof(VERTEX3D));
    }
};

TEST_F(CameraPictureTest, MovingTheScreenCentreMovesTheDrawnSquare) {
    FillScreen(kBlack);
    DrawWorldSquare(100, 100, 8);
    EXPECT_EQ(ScreenPixel(104, 376) & test::kRgb, kRed);
    EXPECT_EQ(ScreenPixel(124, 386) & test::kRgb, kBlack);

    ASSERT_EQ(ChangeCameraScreenCenter(320 + 20, 240 + 10), 0);
    FillScreen(kBlack);
    DrawWorldSquare(100, 100, 8);
    EXPECT_EQ(ScreenPixel(104, 376) & test::kRgb, kBlack);
    EXPECT_EQ(ScreenPixel(124, 386) & test::kRgb, kRed);
}

// Selecting the same screen again keeps the narrowed draw area; the square must stay on its pixels.
TEST_F(CameraPictureTest, ReselectingTheScreenWithANarrowedAreaKeepsTheSquareInPlace) {
    ASSERT_EQ(SetClipArea(0, 0, 320, 240), 0);
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    FillScreen(kBlack);
    DrawWorldSquare(100, 300, 40);
    for (const auto& [x, y] :
         {std::pair{100, 140}, std::pair{139, 140}, std::pair{100, 179}, std::pair{139, 179}})
        EXPECT_EQ(ScreenPixel(x, y) & test::kRgb, kRed) << x << "," << y;
    for (const auto& [x, y] : {std::pair{99, 160}, std::pair{140, 160}, std::pair{120, 139},
                               std::pair{120, 180}, std::pair{60, 80}})
        EXPECT_EQ(ScreenPixel(x, y) & test::kRgb, kBlack) << x << "," << y;
}

TEST_F(CameraPictureTest, AWiderFieldOfViewDrawsTheSquareSmaller) {
    FillScreen(kBlack);
    DrawWorldSquare(300, 220, 40);
    EXPECT_EQ(ScreenPixel(302, 222) & test::kRgb, kRed);

    // Twice the tangent of the half angle halves the picture around the screen centre.
    ASSERT_EQ(ChangePerspectiveFov(2 * std::atan(2 * std::tan(1.0471976f / 2))), 0);
    FillScreen(kBlack);
    DrawWorldSquare(300, 220, 40);
    EXPECT_EQ(ScreenPixel(302, 222) & test::kRgb, kBlack);
    EXPECT_EQ(ScreenPixel(312, 232) & test::kRgb, kRed);
}

}  // namespace
}  // namespace vorna
