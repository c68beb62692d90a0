// A device that outlives its window, as the engine's end sequence has it when the window was closed from
// outside (the close button): the window and its context are gone, and releasing the device and what it
// made must not call OpenGL. The release runs in a fresh process: there no OpenGL function has been looked
// up yet, so a call without a current context is caught at its lookup instead of passing unseen.
#include <cstdlib>

#include "platform_d3d/d3d_test_support.h"

namespace plat {
namespace {

using testing::GlDeviceFixture;

class GlWindowGoneTest : public GlDeviceFixture {
  protected:
    // Draws with a program, a texture and a sampler, destroys the window, then releases everything.
    int DrawThenOutliveTheWindow() {
        if (MakeDevice(D3DFMT_X8R8G8B8) != D3D_OK) return 2;
        Direct3DTexture9* texture = MakeTexture(8, D3DFMT_A8R8G8B8, [](int, int) { return 0xFF808080u; });
        UsePlainStates(true);
        device_->SetTexture(0, texture);
        device_->BeginScene();
        DrawTexturedQuad(0, 0, 8, 8);
        device_->EndScene();
        DestroyWindow(window_);
        window_ = nullptr;
        device_->SetTexture(0, nullptr);
        texture->Release();
        device_->Release();
        device_ = nullptr;
        direct3d_->Release();
        direct3d_ = nullptr;
        return CountLiveDirect3DObjects() == 0 ? 0 : 3;
    }
};

TEST_F(GlWindowGoneTest, ReleasingAfterTheWindowIsGoneCallsNoOpenGl) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(DrawThenOutliveTheWindow()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plat
