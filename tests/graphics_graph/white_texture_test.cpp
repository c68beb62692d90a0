// The built-in white texture of untextured draws in the brightness-times-four modes.
#include "graph_test_support.h"

#include "graphics/batch/box_draw.h"
#include "graphics/blend/white_texture.h"

namespace vorna {
namespace {

class WhiteTextureTest : public test::GraphicsSystemFixture {
  protected:
    // An untextured draw in the mode; what stage 0 holds afterwards.
    static plat::Direct3DBaseTexture9* FillBoxIn(int mode) {
        // The box is drawn in the given mode and the batch flushed, so stage 0 holds whatever the
        // draw bound.
        g_drawState.blendMode = mode;
        EXPECT_EQ(FillBoxOnDevice(10, 10, 20, 20, 0xFFFFFF), 0);
        FlushVertexBatch(0);
        return g_renderCache.stages[0].texture;
    }
};

TEST_F(WhiteTextureTest, BrightModesDrawUntexturedBoxesOverAKeptWhiteTexture) {
    // Plain alpha binds no texture, while the bright-times-four modes bind the white texture. The
    // same texture is kept across modes and is what GetBuiltInWhiteTexture returns.
    EXPECT_EQ(FillBoxIn(BLENDING_ALPHA), nullptr);
    plat::Direct3DBaseTexture9* white = FillBoxIn(BLENDING_ALPHA_BRIGHT4);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(FillBoxIn(BLENDING_ALPHA), nullptr);
    EXPECT_EQ(FillBoxIn(BLENDING_ADDBRIGHT4), white);
    EXPECT_EQ(GetBuiltInWhiteTexture(), white);

    // Every texel is opaque white.
    plat::Direct3DSurface9* level = nullptr;
    // GetSurfaceLevel hands back a surface reference, which the Release at the end gives up.
    ASSERT_EQ(static_cast<plat::Direct3DTexture9*>(white)->GetSurfaceLevel(0, &level), plat::D3D_OK);
    const plat::PixelPlane* plane = plat::FakeSurfacePixels(level);
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->Format().bytesPerPixel, 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::uint32_t texel = 0;
            std::memcpy(&texel, plane->Pixel(x, y), sizeof(texel));
            // All four bytes are checked, the fourth included, so each texel must be opaque as
            // well as white.
            EXPECT_EQ(texel, 0xFFFFFFFFu) << x << "," << y;
        }
    }
    level->Release();
}

TEST_F(WhiteTextureTest, AReleasedWhiteTextureIsMadeAgainOnTheNextBrightDraw) {
    ASSERT_NE(FillBoxIn(BLENDING_ADDBRIGHT4), nullptr);
    // After the release, blendChanged forces the next draw to commit its state again, so the white
    // texture is made anew and becomes the built-in one.
    ReleaseBuiltInWhiteTexture();
    g_renderCache.blendChanged = 1;
    plat::Direct3DBaseTexture9* again = FillBoxIn(BLENDING_ADDBRIGHT4);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetBuiltInWhiteTexture(), again);
}

}  // namespace
}  // namespace vorna
