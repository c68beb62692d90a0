// Resources on the OpenGL device: the format survey, creation rules, locks, copies between pools,
// render targets that are textures, depth buffers and texture transforms.
#include <algorithm>

#include "platform/d3d/shader_code.h"
#include "platform_d3d/d3d_test_support.h"

namespace plat {
namespace {

using testing::GlDeviceFixture;

// Every test here starts with a device whose back buffer is X8R8G8B8, made after the base SetUp
// has run, so test bodies use device_ straight away.
class GlResourceTest : public GlDeviceFixture {
  protected:
    void SetUp() override {
        GlDeviceFixture::SetUp();
        MakeDeviceOrFail(D3DFMT_X8R8G8B8);
    }

    // Makes a square, single-level render-target texture in the default pool; a creation failure
    // is recorded by the EXPECT but does not stop the test, and the caller gets back whatever
    // pointer was written, possibly still null, and must release it.
    Direct3DTexture9* MakeTarget(int size) {
        Direct3DTexture9* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size),
                                         1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                         nullptr),
                  D3D_OK);
        return texture;
    }

    // Default-pool render targets cannot be locked (OnlyMemoryBackedResourcesLock shows this), so
    // the pixels are copied into a system-memory plain surface of the same size and format and
    // read from there.
    std::vector<std::uint32_t> ReadSurfacePixels(Direct3DSurface9* target) {
        D3DSURFACE_DESC desc{};
        // The copy takes the target's own width, height and format, so GetRenderTargetData is
        // given two matching surfaces.
        target->GetDesc(&desc);
        Direct3DSurface9* copy = nullptr;
        EXPECT_EQ(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                       D3DPOOL_SYSTEMMEM, &copy, nullptr),
                  D3D_OK);
        EXPECT_EQ(device_->GetRenderTargetData(target, copy), D3D_OK);
        std::vector<std::uint32_t> pixels = ReadSurface(copy);
        // The system-memory copy lives only for this read; the caller still owns target.
        copy->Release();
        return pixels;
    }

    // Draws the texture texel for pixel at (0, 0) of the back buffer.
    std::vector<std::uint32_t> DrawAndRead(Direct3DTexture9* texture, int size) {
        // Clearing to black first means any pixel the quad does not cover reads 0; for example,
        // column 8 after drawing an 8-texel texture.
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        UsePlainStates(true);
        device_->SetTexture(0, texture);
        // The half-pixel offsets line pixel centres up with texel centres; with size 8 the quad
        // spans -0.5 to 7.5 and covers pixels 0 through 7, one texel each.
        DrawTexturedQuad(-0.5f, -0.5f, static_cast<float>(size) - 0.5f, static_cast<float>(size) - 0.5f);
        // Stage 0 is unbound before returning, so the caller can release the texture without it
        // still being set on the device.
        device_->SetTexture(0, nullptr);
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        return ReadTarget();
    }
};

// The answers are checked against an X8R8G8B8 adapter format: the 16-bit and two render-target
// formats are offered, but the DXT and 24-bit R8G8B8 formats are not; D16 works as a depth buffer
// and a colour format does not.
TEST_F(GlResourceTest, FormatSurveyIsFixed) {
    struct Case {
        std::uint32_t usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT result;
    };
    const Case cases[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A1R5G5B5, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT5, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_R5G6B5, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R8G8B8, D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(direct3d_->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage,
                                               c.type, c.format),
                  c.result)
            << c.format;
    }
    D3DCAPS9 caps{};
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    // A 2048 limit together with the power-of-two cap is the rule that
    // TexturesArePowersOfTwoUpTo2048 checks at creation.
    EXPECT_EQ(caps.MaxTextureWidth, 2048u);
    EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_POW2, 0u);
    EXPECT_EQ(caps.PixelShaderVersion, kPixelShaderVersion2);
    std::uint32_t quality = 0;
    // The 1 asks about a windowed surface, and the type two above D3DMULTISAMPLE_NONE must be
    // refused.
    EXPECT_EQ(direct3d_->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1,
                                                    D3DMULTISAMPLE_NONE + 2, &quality),
              D3DERR_NOTAVAILABLE);
}

TEST_F(GlResourceTest, TexturesArePowersOfTwoUpTo2048) {
    struct Case {
        std::uint32_t width, height;
        D3DFORMAT format;
        HRESULT result;
    };
    // 2048 sits on the cap and 4096 is past it; 300 is not a power of two; zero width is refused;
    // DXT1 fails because the survey reports it unavailable.
    const Case cases[] = {{2048, 16, D3DFMT_A8R8G8B8, D3D_OK},
                          {4096, 16, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
                          {300, 256, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
                          {0, 16, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
                          {16, 16, D3DFMT_DXT1, D3DERR_INVALIDCALL}};
    for (const Case& c : cases) {
        Direct3DTexture9* texture = nullptr;
        EXPECT_EQ(
            device_->CreateTexture(c.width, c.height, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr),
            c.result)
            << c.width << "x" << c.height;
        // A refused creation leaves texture null, so only textures that were actually made are
        // released.
        if (texture != nullptr) texture->Release();
    }
    Direct3DTexture9* chain = nullptr;
    // Zero levels asks for the full chain; a 16x4 texture gives 16x4, 8x2, 4x1, 2x1 and 1x1. Each
    // side halves but stops at 1, so the count is 5.
    ASSERT_EQ(device_->CreateTexture(16, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &chain, nullptr), D3D_OK);
    EXPECT_EQ(chain->GetLevelCount(), 5u);
    D3DSURFACE_DESC last{};
    // Level 4 is the last level, where both sides have reached 1.
    chain->GetLevelDesc(4, &last);
    EXPECT_EQ(last.Width, 1u);
    EXPECT_EQ(last.Height, 1u);
    chain->Release();
}

TEST_F(GlResourceTest, OnlyMemoryBackedResourcesLock) {
    struct Case {
        std::uint32_t usage;
        D3DPOOL pool;
        bool lockable;
    };
    // Managed, system-memory and dynamic default-pool textures lock; plain default-pool textures
    // and render targets do not.
    const Case cases[] = {{0, D3DPOOL_MANAGED, true},
                          {0, D3DPOOL_SYSTEMMEM, true},
                          {D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, true},
                          {0, D3DPOOL_DEFAULT, false},
                          {D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false}};
    for (const Case& c : cases) {
        Direct3DTexture9* texture = nullptr;
        ASSERT_EQ(device_->CreateTexture(8, 8, 1, c.usage, D3DFMT_A8R8G8B8, c.pool, &texture, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        const HRESULT result = texture->LockRect(0, &locked, nullptr, 0);
        // Only whether the lock succeeded is compared, so any failure code counts as not lockable.
        EXPECT_EQ(result == D3D_OK, c.lockable) << c.pool << " " << c.usage;
        if (result == D3D_OK) {
            // 8 texels of 4 bytes each give a 32-byte row with no padding.
            EXPECT_EQ(locked.Pitch, 32);
            EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // locked already
            // The lock is released before the texture is, and only when it succeeded.
            texture->UnlockRect(0);
        }
        texture->Release();
    }
    Direct3DSurface9* depth = nullptr;
    ASSERT_EQ(
        device_->CreateDepthStencilSurface(16, 16, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked{};
    // Depth buffers never lock, even though they are created in the same default pool.
    EXPECT_EQ(depth->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    depth->Release();
}

TEST_F(GlResourceTest, UpdateTextureCarriesSystemMemoryPixelsIntoTheDefaultPool) {
    Direct3DTexture9* staging = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging,
                                     nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(staging->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 8; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        // Operator precedence makes this (x*30)<<16 | y*30, so red is x*30 and blue is y*30 with
        // alpha 0xFF; the largest value, 7*30 = 210, still fits in a byte.
        for (int x = 0; x < 8; ++x) row[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 30 << 16 | y * 30);
    }
    staging->UnlockRect(0);
    Direct3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->UpdateTexture(staging, texture), D3D_OK);
    // Copying the other way, from the default pool into system memory, is refused.
    EXPECT_EQ(device_->UpdateTexture(texture, staging), D3DERR_INVALIDCALL);
    const std::vector<std::uint32_t> pixels = DrawAndRead(texture, 8);
    // Texel (0,0) holds 0xFF000000; the expected values carry no alpha byte, so it reads as 0.
    EXPECT_EQ(At(pixels, 0, 0), 0x000000u);
    // Pixel (7,2) shows texel (7,2): red 210 = 0xD2 and blue 60 = 0x3C.
    EXPECT_EQ(At(pixels, 7, 2), static_cast<std::uint32_t>(7 * 30 << 16 | 2 * 30));
    // Column 8 lies outside the 8-wide quad, so it keeps the cleared black.
    EXPECT_EQ(At(pixels, 8, 2), 0u);
    texture->Release();
    staging->Release();
}

TEST_F(GlResourceTest, ManagedLockOfARectangleChangesOnlyThatRectangle) {
    // Every texel starts as 0xFF101010, so any texel outside the locked rectangle must still read
    // 0x101010.
    Direct3DTexture9* texture = MakeTexture(8, D3DFMT_A8R8G8B8, [](int, int) { return 0xFF101010u; });
    // This covers columns 2 to 3 and rows 3 to 4, a 2x2 block.
    const Rect area{2, 3, 4, 5};
    D3DLOCKED_RECT locked{};
    // A lock with a rectangle returns pBits at the rectangle's top-left texel, while rows stay
    // Pitch bytes apart, so row[0] and row[1] for y 0 and 1 are exactly the block.
    ASSERT_EQ(texture->LockRect(0, &locked, &area, 0), D3D_OK);
    for (int y = 0; y < 2; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        row[0] = row[1] = 0xFFF0E0D0;
    }
    texture->UnlockRect(0);
    const std::vector<std::uint32_t> pixels = DrawAndRead(texture, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 4 && y >= 3 && y < 5;
            ASSERT_EQ(At(pixels, x, y), inside ? 0xF0E0D0u : 0x101010u) << x << "," << y;
        }
    }
    texture->Release();
}

TEST_F(GlResourceTest, UpdateSurfaceColorFillStretchRectAndReadBack) {
    Direct3DTexture9* first = MakeTarget(16);
    Direct3DTexture9* second = MakeTarget(32);
    Direct3DSurface9* firstSurface = nullptr;
    Direct3DSurface9* secondSurface = nullptr;
    first->GetSurfaceLevel(0, &firstSurface);
    second->GetSurfaceLevel(0, &secondSurface);
    ASSERT_EQ(device_->ColorFill(firstSurface, nullptr, 0xFF112233), D3D_OK);
    // Rows 4 and 5 across the full width of 16.
    const Rect band{0, 4, 16, 6};
    ASSERT_EQ(device_->ColorFill(firstSurface, &band, 0xFF445566), D3D_OK);
    Direct3DSurface9* staging = nullptr;
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &staging, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(staging->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        // Each staging pixel holds 0x10*x + y, so the source column and row can be read back from
        // the value: 0x23 is x 2, y 3.
        for (int x = 0; x < 4; ++x) row[x] = 0xFF000000u | static_cast<std::uint32_t>(0x10 * x + y);
    }
    staging->UnlockRect();
    // Columns 1 to 2 and rows 1 to 3 of the staging surface, 2 wide and 3 tall; at (10,10) they
    // land on columns 10 to 11 and rows 10 to 12.
    const Rect part{1, 1, 3, 4};
    const Point at{10, 10};
    ASSERT_EQ(device_->UpdateSurface(staging, &part, firstSurface, &at), D3D_OK);
    const Point tooFar{15, 10};
    // From x 15, a region 2 wide would end at 17, past the 16-wide surface, so the call is
    // refused; the checks below show it wrote nothing.
    EXPECT_EQ(device_->UpdateSurface(staging, &part, firstSurface, &tooFar), D3DERR_INVALIDCALL);
    const std::vector<std::uint32_t> firstPixels = ReadSurfacePixels(firstSurface);
    EXPECT_EQ(firstPixels[0], 0x112233u);
    // The index is row * 16 + column: row 4, column 9 lies in the band.
    EXPECT_EQ(firstPixels[4 * 16 + 9], 0x445566u);
    // (10,10) receives source (1,1), which is 0x11; (11,12) receives source (2,3), which is 0x23.
    EXPECT_EQ(firstPixels[10 * 16 + 10], 0x11u);
    EXPECT_EQ(firstPixels[12 * 16 + 11], 0x23u);
    // Row 13 is just below the three copied rows, so it keeps the fill colour.
    EXPECT_EQ(firstPixels[13 * 16 + 10], 0x112233u);
    // Twice the size, nearest texel: each source pixel becomes a 2 x 2 block.
    ASSERT_EQ(device_->StretchRect(firstSurface, nullptr, secondSurface, nullptr, D3DTEXF_POINT), D3D_OK);
    const std::vector<std::uint32_t> secondPixels = ReadSurfacePixels(secondSurface);
    // (20,20) and (21,21) form one 2x2 block made from first's (10,10); row 9, column 31 comes
    // from first's (15,4), inside the band.
    EXPECT_EQ(secondPixels[20 * 32 + 20], 0x11u);
    EXPECT_EQ(secondPixels[21 * 32 + 21], 0x11u);
    EXPECT_EQ(secondPixels[9 * 32 + 31], 0x445566u);
    staging->Release();
    secondSurface->Release();
    firstSurface->Release();
    second->Release();
    first->Release();
}

// A format without alpha reads its alpha as one wherever alpha is read: in blending, and in copies into a
// format with alpha, whatever the clear colour, the drawn alpha or the unused bits of uploaded memory said.
TEST_F(GlResourceTest, UnusedBitsActAsAnOpaqueAlphaThroughClearsDrawsUploadsAndCopies) {
    constexpr int kSize = 16;
    Direct3DTexture9* target = MakeTarget(kSize);
    Direct3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    Direct3DSurface9* backBuffer = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
    // The clear's zero alpha byte goes into a format with no alpha.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00112233, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    UsePlainStates(false);
    // Ordinary source-alpha blending of a quarter-alpha red over the left half; no result of this
    // is checked directly, only that the alpha it leaves is read as one.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The quad covers columns 0 to 7 on all 16 rows.
    DrawQuad(-0.5f, -0.5f, 7.5f, 15.5f, 0x40FF0000);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    Direct3DSurface9* memory = nullptr;
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr),
        D3D_OK);
    D3DLOCKED_RECT written{};
    ASSERT_EQ(memory->LockRect(&written, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(written.pBits) + y * written.Pitch);
        // The unused top byte of the uploaded pixels is written as zero.
        std::fill(row, row + 4, 0x00445566u);
    }
    memory->UnlockRect();
    // The 4x4 upload lands on columns and rows 6 to 9, across both the drawn left half and the
    // cleared right half.
    const Point at{6, 6};
    ASSERT_EQ(device_->UpdateSurface(memory, nullptr, surface, &at), D3D_OK);

    Direct3DTexture9* withAlpha = nullptr;
    ASSERT_EQ(device_->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &withAlpha, nullptr),
              D3D_OK);
    Direct3DSurface9* withAlphaSurface = nullptr;
    withAlpha->GetSurfaceLevel(0, &withAlphaSurface);
    // Copying into an A8R8G8B8 target makes the source alpha visible as stored bytes, which are
    // read back below.
    ASSERT_EQ(device_->StretchRect(surface, nullptr, withAlphaSurface, nullptr, D3DTEXF_POINT), D3D_OK);
    Direct3DSurface9* copied = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copied,
                                                   nullptr),
              D3D_OK);
    ASSERT_EQ(device_->GetRenderTargetData(withAlphaSurface, copied), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copied->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < kSize; ++y) {
        // Byte 3 of each 4-byte pixel holds the alpha.
        const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (int x = 0; x < kSize; ++x)
            EXPECT_EQ(row[4 * x + 3], 0xFF) << "copied alpha at " << x << "," << y;
    }
    copied->UnlockRect();

    // Destination alpha one everywhere: the source comes through whole, over cleared, drawn and uploaded
    // pixels alike.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // The result is source * destAlpha + dest * (1 - destAlpha). With destAlpha read as one, every
    // pixel becomes exactly 0x0080FF; if the stored zero were read, the old colour would stay
    // instead.
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA);
    DrawQuad(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, 0xFF0080FF);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    for (std::uint32_t pixel : ReadSurfacePixels(surface)) EXPECT_EQ(pixel, 0x0080FFu);

    // The back buffer is made the target again before the texture is released.
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
    copied->Release();
    withAlphaSurface->Release();
    withAlpha->Release();
    memory->Release();
    backBuffer->Release();
    surface->Release();
    target->Release();
}

TEST_F(GlResourceTest, ATextureDrawnIntoIsDrawnFromAfterwards) {
    Direct3DTexture9* target = MakeTarget(8);
    Direct3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    Direct3DSurface9* backBuffer = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
    // The texture is cleared to blue before the red draw.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    UsePlainStates(false);
    // With no half-pixel offset, the quad's edges at 0 and 4 cover pixel centres in columns 0 to
    // 3, so (3,5) turns red and (4,5) keeps the blue clear.
    DrawQuad(0, 0, 4, 8, 0xFFFF0000);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    // The back buffer becomes the target again, so the texture is drawn from while it is no longer
    // being drawn into.
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
    const std::vector<std::uint32_t> pixels = DrawAndRead(target, 8);
    EXPECT_EQ(At(pixels, 3, 5), 0xFF0000u);
    EXPECT_EQ(At(pixels, 4, 5), 0x0000FFu);
    backBuffer->Release();
    surface->Release();
    target->Release();
}

TEST_F(GlResourceTest, MakingAndFreeingTexturesLeavesTheDrawnOnesInPlace) {
    Direct3DTexture9* first = MakeTexture(4, D3DFMT_A8R8G8B8, [](int, int) { return 0xFF0000FFu; });
    EXPECT_EQ(At(DrawAndRead(first, 4), 1, 1), 0x0000FFu);
    Direct3DTexture9* other = MakeTexture(4, D3DFMT_A8R8G8B8, [](int, int) { return 0xFFFF0000u; });
    // Making another texture while first is alive must not change first's texels.
    EXPECT_EQ(At(DrawAndRead(first, 4), 1, 1), 0x0000FFu);
    first->Release();
    // The next texture may take the freed one's name.
    Direct3DTexture9* second = MakeTexture(4, D3DFMT_A8R8G8B8, [](int, int) { return 0xFF00FF00u; });
    // Green, not first's old blue: a texture that may take over a freed name must show its own
    // texels.
    EXPECT_EQ(At(DrawAndRead(second, 4), 1, 1), 0x00FF00u);
    second->Release();
    // other is released last.
    other->Release();
}

TEST_F(GlResourceTest, DepthTestKeepsTheNearerDraw) {
    Direct3DSurface9* depth = nullptr;
    ASSERT_EQ(
        device_->CreateDepthStencilSurface(128, 64, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr),
        D3D_OK);
    // Clearing the depth buffer while no depth surface is bound is refused.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), D3D_OK);
    // Depth is cleared to 1.0, so the first triangle at z 0.2 passes LESSEQUAL.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    UsePlainStates(false);
    device_->SetRenderState(D3DRS_ZENABLE, 1);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    const testing::Vertex2D near[3] = {
        {0, 0, 0.2f, 1, 0xFF00FF00}, {20, 0, 0.2f, 1, 0xFF00FF00}, {0, 20, 0.2f, 1, 0xFF00FF00}};
    const testing::Vertex2D far[3] = {
        {0, 0, 0.6f, 1, 0xFFFF0000}, {20, 0, 0.6f, 1, 0xFFFF0000}, {0, 20, 0.6f, 1, 0xFFFF0000}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, near, sizeof(testing::Vertex2D)), D3D_OK);
    // The later triangle at z 0.6 fails against the stored 0.2, so (2,2) keeps the earlier green
    // even though red was drawn last.
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, far, sizeof(testing::Vertex2D)), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(At(ReadTarget(), 2, 2), 0x00FF00u);
    // The depth surface is unbound before it is released.
    device_->SetDepthStencilSurface(nullptr);
    depth->Release();
}

TEST_F(GlResourceTest, TextureTransformMovesTheStageCoordinates) {
    // Columns of four colours; the matrix's third row moves u by a quarter, one texel.
    const std::uint32_t columns[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    Direct3DTexture9* texture = MakeTexture(4, D3DFMT_A8R8G8B8, [&](int x, int) { return columns[x]; });
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    UsePlainStates(true);
    device_->SetTexture(0, texture);
    D3DMATRIX shift{};
    for (int i = 0; i < 4; ++i) shift.m[i][i] = 1.0f;
    // With COUNT2, pixel 0's centre at u 0.125 becomes 0.375, which is column 1; pixel 3's centre
    // at 0.875 becomes 1.125, which is column 0.
    shift.m[2][0] = 0.25f;
    device_->SetTransform(D3DTS_TEXTURE0, &shift);
    device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    DrawTexturedQuad(-0.5f, -0.5f, 3.5f, 3.5f);
    device_->SetTexture(0, nullptr);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    const std::vector<std::uint32_t> pixels = ReadTarget();
    // Each pixel reads the next column; the last wraps round to the first.
    EXPECT_EQ(At(pixels, 0, 1), 0x00FF00u);
    EXPECT_EQ(At(pixels, 1, 1), 0xFF0000u);
    EXPECT_EQ(At(pixels, 2, 1), 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 3, 1), 0x0000FFu);
    texture->Release();
}

}  // namespace
}  // namespace plat
