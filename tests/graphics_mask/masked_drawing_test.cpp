// Masked drawing through the public calls: the draw screen is
// selected with the mask in use, a box is drawn, and only the pixels the mask lets through change.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/device/d3d_format_descriptions.h"
#include "graphics/device/device_calls.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/drawscreen/draw_screen.h"
#include "graphics/mask/mask.h"
#include "graphics_draw/draw_test_support.h"
#include "softrender/memimg/soft_draw_state.h"

namespace vorna {
namespace {

constexpr std::uint32_t kBackground = 0x204060;
constexpr std::uint32_t kBox = 0xE0C020;
constexpr INTRECT kBoxRect{100, 100, 300, 200};
// The mask holds back the left half of the screen.
constexpr int kBlockedBelowX = 200;

bool Blocked(int x) {
    return x < kBlockedBelowX;
}

void WriteSoftwareMask() {
    for (int y = 0; y < g_screenState.logicalHeight; ++y) {
        std::uint8_t* row = g_maskState.buffer + y * g_maskState.bufferPitch;
        for (int x = 0; x < g_screenState.logicalWidth; ++x) row[x] = Blocked(x) ? 1 : 0;
    }
}

// The device reads the mask from the mask texture's alpha; a blocked texel is all ones.
::testing::AssertionResult WriteDeviceMask() {
    const int bytes =
        GetPixelFormatForD3DFormat(g_deviceState.textureFormats[TEXFMT_SCREEN_ALPHATEST])->bytesPerPixel;
    plat::D3DLOCKED_RECT locked{};
    if (plat::Failed(TextureLockRect(g_maskState.maskTexture, 0, &locked, nullptr, 0)))
        return ::testing::AssertionFailure() << "the mask texture did not lock";
    for (int y = 0; y < g_screenState.logicalHeight; ++y) {
        auto* row = static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (int x = 0; x < g_screenState.logicalWidth; ++x)
            std::memset(row + x * bytes, Blocked(x) ? 0xFF : 0, static_cast<std::size_t>(bytes));
    }
    TextureUnlockRect(g_maskState.maskTexture, 0);
    return ::testing::AssertionSuccess();
}

class MaskedDrawingTest : public test::DrawTest, public ::testing::WithParamInterface<test::DrawBackend> {};

TEST_P(MaskedDrawingTest, ADrawWithTheMaskInUseChangesOnlyThePixelsTheMaskLetsThrough) {
    ASSERT_TRUE(Start(GetParam()));
    // The fixture sets the 32-bit depth without the screen-mode call that keeps the software default
    // format with it; the mask drawing screen is made in that format and must match the screen.
    SetDefaultMemImgFormat(MEMIMG_XRGB8888);
    g_maskState.screenWanted = 1;
    ASSERT_EQ(RestoreMaskScreen(), 0);
    if (g_screenState.hardware != 0) {
        ASSERT_TRUE(WriteDeviceMask());
    } else {
        WriteSoftwareMask();
    }
    // Selecting the draw screen turns the mask off while it switches and back on after, as a game does.
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    FillScreen(kBackground);
    ASSERT_EQ(g_maskState.active, 1);
    ASSERT_EQ(DrawFilledBox(kBoxRect.left, kBoxRect.top, kBoxRect.right, kBoxRect.bottom, kBox), 0);
    ASSERT_EQ(EnableMaskScreen(0), 0);
    const INTRECT around{kBoxRect.left - 10, kBoxRect.top - 10, kBoxRect.right + 10, kBoxRect.bottom + 10};
    const std::vector<std::uint32_t> pixels = ReadScreen(around);
    ASSERT_EQ(pixels.size(),
              static_cast<std::size_t>((around.right - around.left) * (around.bottom - around.top)));
    int wrong = 0;
    for (int y = around.top; y < around.bottom; ++y) {
        for (int x = around.left; x < around.right; ++x) {
            const bool inBox =
                x >= kBoxRect.left && x < kBoxRect.right && y >= kBoxRect.top && y < kBoxRect.bottom;
            const std::uint32_t expected = inBox && !Blocked(x) ? kBox : kBackground;
            const std::uint32_t seen = pixels[static_cast<std::size_t>(
                (y - around.top) * (around.right - around.left) + x - around.left)];
            if (seen != expected && wrong++ < 4)
                ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << seen;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, MaskedDrawingTest,
                         ::testing::Values(test::DrawBackend::Software, test::DrawBackend::GlDevice),
                         [](const auto& info) {
                             return info.param == test::DrawBackend::Software ? "Software" : "GlDevice";
                         });

}  // namespace
}  // namespace vorna
