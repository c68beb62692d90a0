// A graph cut into several textures, uploaded on the OpenGL device and read back texel by texel: every
// tile holds its part of the image, and the tiles the image does not fill repeat its last row and column.
#include "graph_test_support.h"

#include <cstdlib>
#include <vector>

#include "graphics/transfer/pixel_transfer.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "support/gl_device_check.h"
#include "support/immediate_vblank.h"
#include "support/stand_in_window.h"

namespace vorna {
namespace {

constexpr const char* kClassName = "GraphUploadTest";

// Layout for the D3DFVF_XYZRHW | DIFFUSE | TEX1 format set in ReadTexture: a pre-transformed
// position, a colour and one texture coordinate pair, in that order. DrawPrimitiveUP steps through
// the array by sizeof(TEXVERTEX).
struct TEXVERTEX {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

// Runs on the real OpenGL-backed device rather than the recording fake, so texel contents can be
// read back.
class GlGraphUploadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::OpenTestLog();
        test::ResetGraphicsGlobals();
        // The backend has to be chosen before the window opens and the graphics system starts.
        plat::SelectDirect3DBackend(plat::Direct3DBackend::OpenGL);
        ASSERT_TRUE(window_.Open(kClassName));
        test::SetScreenSize(640, 480, 32);
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        // Makes sure the device in use really is the OpenGL one before any texel checks are made.
        ASSERT_TRUE(test::RunsOnGlDevice());
        // A windowed device takes the desktop's depth.
        if (g_screenState.colorBits != 32)
            GTEST_SKIP() << "the desktop runs " << g_screenState.colorBits << " bits";
    }

    void TearDown() override {
        ShutDownGraphicsSystem();
        // Every object made here, including those created inside ReadTexture, must be released by
        // this point.
        EXPECT_EQ(plat::CountLiveDirect3DObjects(), 0);
        window_.Close();
        plat::SelectDirect3DBackend(plat::Direct3DBackend::OpenGL);
        test::ResetGraphicsGlobals();
    }

    // Draws the whole texture texel for pixel at the top-left of the back buffer and reads it back.
    static std::vector<std::uint32_t> ReadTexture(plat::Direct3DTexture9* texture, int width, int height) {
        plat::Direct3DDevice9* device = g_deviceState.device;
        // Clearing to 0 leaves any pixel the quad does not reach black.
        device->Clear(0, nullptr, plat::D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        // With blending and alpha test off and stage 0 passing the texture colour straight
        // through, each back-buffer pixel equals one texel.
        device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 0);
        device->SetRenderState(plat::D3DRS_ALPHATESTENABLE, 0);
        device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, plat::D3DTSS_COLORARG1, plat::D3DTA_TEXTURE);
        device->SetTextureStageState(1, plat::D3DTSS_COLOROP, plat::D3DTOP_DISABLE);
        // Point filtering stops neighbouring texels from blending into the value read back.
        device->SetSamplerState(0, plat::D3DSAMP_MINFILTER, plat::D3DTEXF_POINT);
        device->SetSamplerState(0, plat::D3DSAMP_MAGFILTER, plat::D3DTEXF_POINT);
        device->SetTexture(0, texture);
        device->SetFVF(plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE | plat::D3DFVF_TEX1);
        // The -0.5 offsets line pixel centres up with texel centres under Direct3D 9
        // rasterisation, so texel (x, y) lands on pixel (x, y) as u and v run from 0 to 1.
        const float r = static_cast<float>(width) - 0.5f;
        const float b = static_cast<float>(height) - 0.5f;
        // Two triangles, (0, 1, 2) and (3, 4, 5), that together cover the whole rectangle.
        const TEXVERTEX quad[6] = {
            {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0}, {r, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
            {-0.5f, b, 0, 1, 0xFFFFFFFF, 0, 1},     {r, b, 0, 1, 0xFFFFFFFF, 1, 1},
            {-0.5f, b, 0, 1, 0xFFFFFFFF, 0, 1},     {r, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0}};
        device->DrawPrimitiveUP(plat::D3DPT_TRIANGLELIST, 2, quad, sizeof(TEXVERTEX));
        device->SetTexture(0, nullptr);
        device->EndScene();

        plat::Direct3DSurface9* target = nullptr;
        EXPECT_EQ(device->GetRenderTarget(0, &target), 0);
        plat::Direct3DSurface9* copy = nullptr;
        // GetRenderTargetData copies only into a system-memory surface of the target's size and
        // format. That size is the 640 x 480 back buffer, so any texture read this way must fit
        // within it.
        EXPECT_EQ(device->CreateOffscreenPlainSurface(640, 480, plat::D3DFMT_X8R8G8B8,
                                                      plat::D3DPOOL_SYSTEMMEM, &copy, nullptr),
                  0);
        EXPECT_EQ(device->GetRenderTargetData(target, copy), 0);
        plat::D3DLOCKED_RECT locked{};
        EXPECT_EQ(copy->LockRect(&locked, nullptr, plat::D3DLOCK_READONLY), 0);
        std::vector<std::uint32_t> texels;
        for (int y = 0; y < height; ++y) {
            // Pitch is in bytes and may be larger than width * 4, so each row is found from a byte
            // pointer.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            // The top byte of an X8R8G8B8 pixel is unused, so only the colour bits are kept.
            for (int x = 0; x < width; ++x) texels.push_back(row[x] & 0xFFFFFF);
        }
        // The copy is released, and so is the render target, which GetRenderTarget returned with
        // an added reference. This is what lets TearDown's live-object count reach zero.
        copy->UnlockRect();
        copy->Release();
        target->Release();
        return texels;
    }

    test::ImmediateVerticalBlank blank_;
    test::StandInMainWindow window_;
};

TEST_F(GlGraphUploadTest, EveryTileHoldsItsPartAndTheImageEdgeRepeatsIntoTheSpareTexels) {
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    // The 64-texel limit forces the 100 x 70 image into several tiles.
    settings.maxTileSize = 64;
    settings.managedPool = 0;  // through staging textures into the device's own
    // 100 x 70 becomes columns of 64, 32 and 8 and rows of 64 and 8; the last column and row are partly used.
    const int graph = CreateEmptyGraph(&settings, 100, 70, 0, 0, 0);
    ASSERT_GE(graph, 0);
    PIXELIMAGE image = test::MakeNamedImage(100, 70);
    ASSERT_EQ(UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0), 0);
    FreePixelImage(&image);

    const GRAPHSOURCE* source = GetGraphEntry(graph, 0)->source;
    // Three columns times two rows makes six tiles.
    ASSERT_EQ(source->tileCount, 6);
    for (int i = 0; i < source->tileCount; ++i) {
        const GRAPHSOURCETILE& tile = source->tiles[i];
        SCOPED_TRACE(i);
        const std::vector<std::uint32_t> texels =
            ReadTexture(tile.texture, tile.textureWidth, tile.textureHeight);
        // A tile whose texture is wider or taller than the part it uses must have one more column
        // or row, and those texels must repeat the image's edge. For example, the last column uses
        // 4 of its 8 texels, so its texel x = 4 must hold image x = 64 + 32 + 3 = 99.
        const int spareColumn = tile.usedWidth < tile.textureWidth ? 1 : 0;
        const int spareRow = tile.usedHeight < tile.textureHeight ? 1 : 0;
        for (int y = 0; y < tile.usedHeight + spareRow; ++y) {
            for (int x = 0; x < tile.usedWidth + spareColumn; ++x) {
                const int imageX = tile.x + std::min(x, tile.usedWidth - 1);
                const int imageY = tile.y + std::min(y, tile.usedHeight - 1);
                // ReadTexture returns rows textureWidth long, so texel (x, y) sits at y *
                // textureWidth + x.
                ASSERT_EQ(texels[static_cast<std::size_t>(y * tile.textureWidth + x)],
                          test::NamedColor(imageX, imageY) & 0xFFFFFF)
                    << "texel " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace vorna
