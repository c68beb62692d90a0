// A hidden window with an OpenGL device on it, and read-back of what the device drew.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d/d3d_library.h"
#include "platform/d3d/ref_counted.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace plat::testing {

// Pretransformed position with its reciprocal w, then the colour, in the order the kFvf2D bits lay
// out.
struct Vertex2D {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
};

// The same layout plus one pair of texture coordinates, matching kFvf2DTex.
struct Vertex2DTex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};

inline constexpr std::uint32_t kFvf2D = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
inline constexpr std::uint32_t kFvf2DTex = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Passes every message to the default handling; the window only hosts the device.
inline LRESULT TestWindowProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// Tests run without a display; SDL's offscreen driver gives OpenGL through EGL.
inline void UseHeadlessVideo() {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

class GlDeviceFixture : public ::testing::Test {
  protected:
    static constexpr const char* kClassName = "D3DDeviceTest";
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    // The backend is selected before Direct3DCreate9 and the class registered before the window;
    // no device is made here, as each test picks its format through MakeDevice.
    void SetUp() override {
        UseHeadlessVideo();
        SelectDirect3DBackend(Direct3DBackend::OpenGL);
        RegisterWindowClass(kClassName, TestWindowProc);
        window_ = CreateWindow(WindowCreateParams{kClassName, "d3d", WS_POPUP, 0, 0, 0, kWidth, kHeight});
        ASSERT_NE(window_, nullptr);
        direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3d_, nullptr);
    }

    // Releases in reverse order of creation, then fails the test if any Direct3D object, such as a
    // texture or surface a test never released, is still alive.
    void TearDown() override {
        if (device_ != nullptr) device_->Release();
        if (direct3d_ != nullptr) direct3d_->Release();
        if (window_ != nullptr) DestroyWindow(window_);
        UnregisterWindowClass(kClassName);
        EXPECT_EQ(CountLiveDirect3DObjects(), 0);
    }

    // Returns the result instead of asserting, so a test can expect a format to be refused.
    HRESULT MakeDevice(D3DFORMAT format, int width = kWidth, int height = kHeight) {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = static_cast<std::uint32_t>(width);
        parameters.BackBufferHeight = static_cast<std::uint32_t>(height);
        parameters.BackBufferFormat = format;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_COPY;
        parameters.hDeviceWindow = window_;
        parameters.Windowed = 1;
        parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device_);
    }

    // ASSERT_EQ only returns from this helper; a caller that must stop on failure has to check
    // HasFatalFailure itself.
    void MakeDeviceOrFail(D3DFORMAT format) { ASSERT_EQ(MakeDevice(format), D3D_OK); }

    // The render target's pixels, read through a system-memory surface, as 32-bit words (16-bit formats
    // widened), row 0 first.
    std::vector<std::uint32_t> ReadTarget() {
        Direct3DSurface9* target = nullptr;
        EXPECT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
        D3DSURFACE_DESC desc{};
        target->GetDesc(&desc);
        Direct3DSurface9* copy = nullptr;
        // A system-memory surface of the target's own size and format, which GetRenderTargetData
        // copies into.
        EXPECT_EQ(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                       D3DPOOL_SYSTEMMEM, &copy, nullptr),
                  D3D_OK);
        EXPECT_EQ(device_->GetRenderTargetData(target, copy), D3D_OK);
        std::vector<std::uint32_t> pixels = ReadSurface(copy);
        copy->Release();
        // GetRenderTarget added a reference; releasing both keeps TearDown's live-object count at
        // zero.
        target->Release();
        return pixels;
    }

    static std::vector<std::uint32_t> ReadSurface(Direct3DSurface9* surface) {
        D3DSURFACE_DESC desc{};
        surface->GetDesc(&desc);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Only the two 32-bit formats are read as four bytes; every other format is read as two.
        const bool wide = desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8;
        std::vector<std::uint32_t> pixels;
        for (std::uint32_t y = 0; y < desc.Height; ++y) {
            const auto* row =
                static_cast<const std::uint8_t*>(locked.pBits) + y * static_cast<std::uint32_t>(locked.Pitch);
            for (std::uint32_t x = 0; x < desc.Width; ++x) {
                std::uint32_t value = 0;
                std::memcpy(&value, row + x * (wide ? 4 : 2), wide ? 4 : 2);
                // The top byte is masked so X8R8G8B8 and A8R8G8B8 give equal values: 0xFF00FF00
                // reads as 0x0000FF00.
                pixels.push_back(wide ? value & 0xFFFFFF : value);
            }
        }
        surface->UnlockRect();
        return pixels;
    }

    // Row-major index; width must be passed when the pixels come from a surface other than the
    // default size.
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y, int width = kWidth) {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }

    // A texture filled by the callback (texels of 16 or 32 bits, as the format has), in the managed pool.
    template <class Fill>
    Direct3DTexture9* MakeTexture(int size, D3DFORMAT format, Fill fill) {
        Direct3DTexture9* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size),
                                         1, 0, format, D3DPOOL_MANAGED, &texture, nullptr),
                  D3D_OK);
        // The same size rule as ReadSurface: only the two 32-bit formats have 4-byte texels.
        const int bytes = format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 ? 4 : 2;
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                auto* row = static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch;
                const std::uint32_t texel = fill(x, y);
                // For 2-byte formats only the first two bytes of the callback's word are stored,
                // its low half on a little-endian host.
                std::memcpy(row + x * bytes, &texel, static_cast<std::size_t>(bytes));
            }
        }
        texture->UnlockRect(0);
        // The caller owns the texture and must release it before TearDown's count check.
        return texture;
    }

    // Stage 0 passes the vertex colour (or the texture) straight through; no blending, no culling.
    void UsePlainStates(bool textured) {
        // With culling off the quads draw whichever way their triangles wind.
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_LIGHTING, 0);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, textured ? D3DTA_TEXTURE : D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, textured ? D3DTA_TEXTURE : D3DTA_DIFFUSE);
        device_->SetFVF(textured ? kFvf2DTex : kFvf2D);
    }

    // Two triangles in the order top-left, top-right, bottom-left, bottom-right, bottom-left, top-right.
    void DrawQuad(float x1, float y1, float x2, float y2, D3DCOLOR color) {
        // The rhw of 1 makes the coordinates screen pixels, so the quad covers x1 to x2 and y1 to
        // y2 on the target.
        const Vertex2D quad[6] = {{x1, y1, 0, 1, color}, {x2, y1, 0, 1, color}, {x1, y2, 0, 1, color},
                                  {x2, y2, 0, 1, color}, {x1, y2, 0, 1, color}, {x2, y1, 0, 1, color}};
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(Vertex2D)), D3D_OK);
    }

    void DrawTexturedQuad(float x1, float y1, float x2, float y2) {
        // The coordinates run from 0 to 1, stretching the whole texture across the quad; the white
        // diffuse leaves the texels unchanged.
        const Vertex2DTex quad[6] = {{x1, y1, 0, 1, 0xFFFFFFFF, 0, 0}, {x2, y1, 0, 1, 0xFFFFFFFF, 1, 0},
                                     {x1, y2, 0, 1, 0xFFFFFFFF, 0, 1}, {x2, y2, 0, 1, 0xFFFFFFFF, 1, 1},
                                     {x1, y2, 0, 1, 0xFFFFFFFF, 0, 1}, {x2, y1, 0, 1, 0xFFFFFFFF, 1, 0}};
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(Vertex2DTex)), D3D_OK);
    }

    WindowHandle window_ = nullptr;
    Direct3D9* direct3d_ = nullptr;
    Direct3DDevice9* device_ = nullptr;
};

// 8-bit channels narrowed to RGB565 by keeping their top bits.
inline std::uint32_t To565(int red, int green, int blue) {
    // Example: To565(255, 128, 0) gives 31 << 11 | 32 << 5 | 0 = 0xFC00.
    return static_cast<std::uint32_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

}  // namespace plat::testing
