// Pre-transformed drawing read back pixel for pixel: texel-for-pixel quads, flat-shaded boxes whose
// colour comes from each triangle's first vertex, box outlines covering each pixel once, culling, indexed
// and transformed vertices.
#include "platform_d3d/d3d_test_support.h"

namespace plat {
namespace {

using testing::GlDeviceFixture;
using testing::To565;
using testing::Vertex2D;

// Cleared behind each draw; any pixel a draw should not touch must still read 0x203040 afterwards.
constexpr D3DCOLOR kBackground = 0x203040;

// A distinct colour for each texel of an 8 x 8 texture: red x*32+8, green y*32+4, blue (x+y)*16,
// alpha 0xFF, so Texel(1, 2) is 0xFF284430. The largest channels are 232, 228 and 224, so none
// overflows its byte.
std::uint32_t Texel(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 32 + 8) << 16 |
           static_cast<std::uint32_t>(y * 32 + 4) << 8 | static_cast<std::uint32_t>((x + y) * 16);
}

class GlDrawTest : public GlDeviceFixture {
  protected:
    // Leaves the device inside a scene cleared to kBackground; Finish must follow to end it.
    void Begin(D3DFORMAT format) {
        MakeDeviceOrFail(format);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
    }
    std::vector<std::uint32_t> Finish() {
        // EXPECT, not ASSERT, since gtest's ASSERT macros need a void function and Finish returns
        // the pixels.
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        return ReadTarget();
    }
};

struct TexelCase {
    D3DFORMAT screen;
    D3DTEXTUREFILTERTYPE filter;
};

class GlTexelForPixelTest : public GlDrawTest, public ::testing::WithParamInterface<TexelCase> {};

TEST_P(GlTexelForPixelTest, GraphAtAnIntegerPositionLandsTexelForPixel) {
    const TexelCase& param = GetParam();
    Begin(param.screen);
    Direct3DTexture9* texture = MakeTexture(8, D3DFMT_A8R8G8B8, Texel);
    UsePlainStates(true);
    device_->SetTexture(0, texture);
    // Linear filtering returns the exact texels only when texel centres fall on pixel centres,
    // which the half-pixel shift below arranges.
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, param.filter);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, param.filter);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // The engine shifts positions by half a pixel so that texel centres meet pixel centres.
    DrawTexturedQuad(5 - 0.5f, 7 - 0.5f, 13 - 0.5f, 15 - 0.5f);
    const std::vector<std::uint32_t> pixels = Finish();
    // The checked area runs a few pixels past each side of the quad, catching any texel that
    // spills over.
    for (int y = 4; y < 18; ++y) {
        for (int x = 2; x < 16; ++x) {
            const bool inside = x >= 5 && x < 13 && y >= 7 && y < 15;
            std::uint32_t expected = inside ? Texel(x - 5, y - 7) & 0xFFFFFF : kBackground;
            // On an RGB565 screen the expected colour is narrowed as the target stores it.
            if (param.screen == D3DFMT_R5G6B5) {
                expected = To565(static_cast<int>(expected >> 16), static_cast<int>((expected >> 8) & 0xFF),
                                 static_cast<int>(expected & 0xFF));
            }
            ASSERT_EQ(At(pixels, x, y), expected) << x << "," << y;
        }
    }
    device_->SetTexture(0, nullptr);
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(ScreensAndFilters, GlTexelForPixelTest,
                         ::testing::Values(TexelCase{D3DFMT_X8R8G8B8, D3DTEXF_POINT},
                                           TexelCase{D3DFMT_X8R8G8B8, D3DTEXF_LINEAR},
                                           TexelCase{D3DFMT_R5G6B5, D3DTEXF_POINT},
                                           TexelCase{D3DFMT_R5G6B5, D3DTEXF_LINEAR}));

struct Box {
    int x1, y1, x2, y2;
};

// The engine's box fill: integer corners, only the first vertex of each triangle coloured, flat shading.
void DrawFlatBox(Direct3DDevice9* device, const Box& box, D3DCOLOR color) {
    const auto x1 = static_cast<float>(box.x1), y1 = static_cast<float>(box.y1);
    const auto x2 = static_cast<float>(box.x2), y2 = static_cast<float>(box.y2);
    // Only the first vertex of each triangle carries the colour and the rest are black, so any
    // interpolation would darken the box; with flat shading it stays uniform.
    const Vertex2D quad[6] = {{x1, y1, 0, 1, color}, {x2, y1, 0, 1, 0}, {x1, y2, 0, 1, 0},
                              {x2, y2, 0, 1, color}, {x1, y2, 0, 1, 0}, {x2, y1, 0, 1, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(Vertex2D)), D3D_OK);
}

bool Inside(const Box& box, int x, int y) {
    return x >= box.x1 && x < box.x2 && y >= box.y1 && y < box.y2;
}

TEST_F(GlDrawTest, FlatBoxTakesItsFirstVertexColourAndCoversItsPixelsExactly) {
    Begin(D3DFMT_X8R8G8B8);
    UsePlainStates(false);
    device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    // Includes a single-pixel box at (20, 20), one on the target's left edge and one on its top
    // edge.
    const Box boxes[] = {{2, 3, 10, 9}, {20, 20, 21, 21}, {0, 40, 5, 48}, {60, 0, 64, 2}};
    for (const Box& box : boxes) DrawFlatBox(device_, box, 0xFFC08020);
    const std::vector<std::uint32_t> pixels = Finish();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool inside = false;
            for (const Box& box : boxes) inside = inside || Inside(box, x, y);
            ASSERT_EQ(At(pixels, x, y), inside ? 0xC08020u : kBackground) << x << "," << y;
        }
    }
}

// Four one-pixel rectangles, right and bottom exclusive, as the engine outlines a box.
void DrawBoxOutline(Direct3DDevice9* device, const Box& box, D3DCOLOR color) {
    // Top row across the full width, then the right and left columns below it, then the bottom row
    // between the columns, so no two parts share a pixel. For a 2 x 2 box the bottom part has zero
    // width, and the other three cover its 4 pixels.
    const Box parts[4] = {{box.x1, box.y1, box.x2, box.y1 + 1},
                          {box.x2 - 1, box.y1 + 1, box.x2, box.y2},
                          {box.x1, box.y1 + 1, box.x1 + 1, box.y2},
                          {box.x1 + 1, box.y2 - 1, box.x2 - 1, box.y2}};
    Vertex2D vertices[24];
    for (int i = 0; i < 4; ++i) {
        const auto x1 = static_cast<float>(parts[i].x1), y1 = static_cast<float>(parts[i].y1);
        const auto x2 = static_cast<float>(parts[i].x2), y2 = static_cast<float>(parts[i].y2);
        const Vertex2D quad[6] = {{x1, y1, 0, 1, color}, {x2, y1, 0, 1, color}, {x1, y2, 0, 1, color},
                                  {x2, y2, 0, 1, color}, {x1, y2, 0, 1, color}, {x2, y1, 0, 1, color}};
        std::copy(quad, quad + 6, vertices + 6 * i);
    }
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 8, vertices, sizeof(Vertex2D)), D3D_OK);
}

TEST_F(GlDrawTest, BoxOutlineCoversEachBorderPixelExactlyOnce) {
    MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    UsePlainStates(false);
    // Adding lets a pixel covered twice show twice the colour.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const Box boxes[] = {{0, 0, 10, 10}, {20, 5, 27, 30}, {40, 40, 42, 42}};
    // Colour 0x010101 added over black reads 0x010101 where covered once and 0x020202 where
    // covered twice.
    for (const Box& box : boxes) DrawBoxOutline(device_, box, 0xFF010101);
    const std::vector<std::uint32_t> pixels = Finish();
    int covered = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool border = false;
            for (const Box& box : boxes) {
                const bool inner = x > box.x1 && x < box.x2 - 1 && y > box.y1 && y < box.y2 - 1;
                border = border || (Inside(box, x, y) && !inner);
            }
            ASSERT_EQ(At(pixels, x, y), border ? 0x010101u : 0u) << x << "," << y;
            covered += border ? 1 : 0;
        }
    }
    // Border pixels: 2 x 10 + 2 x 8 = 36 for the 10 x 10 box, 2 x 7 + 2 x 23 = 60 for the 7 x 25
    // box, and 4 for the 2 x 2 box.
    EXPECT_EQ(covered, 36 + 60 + 4);
}

TEST_F(GlDrawTest, CullModesFollowTheWindingOnScreen) {
    struct Case {
        std::uint32_t cull;
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    };
    // D3DCULL_CCW removes counter-clockwise triangles and D3DCULL_CW clockwise ones, as seen on
    // the screen.
    const Case cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}};
    MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    for (const Case& c : cases) {
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        UsePlainStates(false);
        device_->SetRenderState(D3DRS_CULLMODE, c.cull);
        // Right, then down-left: clockwise as seen on the screen.
        const Vertex2D clockwise[3] = {
            {0, 0, 0, 1, 0xFFFFFFFF}, {10, 0, 0, 1, 0xFFFFFFFF}, {0, 10, 0, 1, 0xFFFFFFFF}};
        // Down, then up-right: counter-clockwise on the screen.
        const Vertex2D counter[3] = {
            {30, 0, 0, 1, 0xFFFFFFFF}, {30, 10, 0, 1, 0xFFFFFFFF}, {40, 0, 0, 1, 0xFFFFFFFF}};
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(Vertex2D)), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(Vertex2D)), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        const std::vector<std::uint32_t> pixels = ReadTarget();
        // (2, 2) lies inside the first triangle and (32, 2) inside the second.
        EXPECT_EQ(At(pixels, 2, 2) != 0, c.clockwiseDrawn) << c.cull;
        EXPECT_EQ(At(pixels, 32, 2) != 0, c.counterClockwiseDrawn) << c.cull;
    }
}

TEST_F(GlDrawTest, IndexedDrawReadsTheVerticesFromTheMinimumIndexOn) {
    Begin(D3DFMT_X8R8G8B8);
    UsePlainStates(false);
    const D3DCOLOR c = 0xFF00FF00;
    // Vertices 0 and 1 sit black at the origin and no index names them; the quad's corners are
    // vertices 2 to 5.
    const Vertex2D vertices[6] = {{0, 0, 0, 1, 0},  {0, 0, 0, 1, 0},  {4, 4, 0, 1, c},
                                  {12, 4, 0, 1, c}, {4, 10, 0, 1, c}, {12, 10, 0, 1, c}};
    const std::uint16_t indices[6] = {2, 3, 4, 5, 4, 3};
    // Minimum index 2 and four vertices, so the indices may use vertices 2 to 5; the indices still
    // count from the start of vertices.
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 2, 4, 2, indices, D3DFMT_INDEX16, vertices,
                                              sizeof(Vertex2D)),
              D3D_OK);
    // Index 1 is below the minimum index of 2, so the draw is refused.
    const std::uint16_t outside[3] = {1, 2, 3};
    EXPECT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 2, 4, 1, outside, D3DFMT_INDEX16, vertices,
                                              sizeof(Vertex2D)),
              D3DERR_INVALIDCALL);
    const std::vector<std::uint32_t> pixels = Finish();
    EXPECT_EQ(At(pixels, 4, 4), 0x00FF00u);
    EXPECT_EQ(At(pixels, 11, 9), 0x00FF00u);
    // The quad spans x 4 to 12 and y 4 to 10 with right and bottom exclusive, so (11, 9) is its
    // last pixel and (12, 9) and (11, 10) lie outside.
    EXPECT_EQ(At(pixels, 12, 9), kBackground);
    EXPECT_EQ(At(pixels, 11, 10), kBackground);
}

TEST_F(GlDrawTest, TransformedVerticesMapThroughTheViewportLikeDirect3D) {
    Begin(D3DFMT_X8R8G8B8);
    UsePlainStates(false);
    struct Vertex3D {
        float x, y, z;
        D3DCOLOR diffuse;
    };
    const D3DVIEWPORT9 viewport{8, 4, 32, 24, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // The top-left quarter of the clip square: y up in clip space is up on the screen.
    const D3DCOLOR c = 0xFFFF0000;
    // Clip x from -1 to 0 maps to the viewport's left half, 8 to 8 + 16 = 24; clip y from 1 down
    // to 0 maps to its top half, 4 to 4 + 12 = 16.
    const Vertex3D quad[6] = {{-1, 1, 0.5f, c}, {0, 1, 0.5f, c},  {-1, 0, 0.5f, c},
                              {0, 0, 0.5f, c},  {-1, 0, 0.5f, c}, {0, 1, 0.5f, c}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(Vertex3D)), D3D_OK);
    const std::vector<std::uint32_t> pixels = Finish();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 16;
            ASSERT_EQ(At(pixels, x, y), inside ? 0xFF0000u : kBackground) << x << "," << y;
        }
    }
}

TEST_F(GlDrawTest, DrawsOutsideASceneAreRefused) {
    MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    UsePlainStates(false);
    const Vertex2D triangle[3] = {{0, 0, 0, 1, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 1, 0}};
    // Before BeginScene a draw is refused, and so is EndScene.
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex2D)),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // A second BeginScene inside a scene is refused, as is a draw of zero primitives; the valid
    // draw after them shows the scene is still open.
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, triangle, sizeof(Vertex2D)),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex2D)), D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
}

}  // namespace
}  // namespace plat
