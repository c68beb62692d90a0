// The engine's device layer over the recording fake: a windowed 640 x 480 screen, the device set up as the
// graphics start-up does, and helpers to read what was sent.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "core/window/window_state.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "platform/d3d/recording/fake_device.h"
#include "platform/d3d/ref_counted.h"
#include "support/log_capture.h"

namespace vorna::test {

class FakeDeviceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenTestLog();
        ResetGlobals();
        g_windowState.windowMode = 1;
        g_screenState.deviceWidth = 640;
        g_screenState.deviceHeight = 480;
        g_screenState.colorBits = 16;
        g_drawState.blendGraph = -1;
        g_drawState.userAlphaFunc = -1;
        g_drawState.brightRed = g_drawState.brightGreen = g_drawState.brightBlue = 255;
        config_.profile.desktopMode = plat::D3DDISPLAYMODE{1920, 1080, 60, plat::D3DFMT_X8R8G8B8};
        config_.profile.displayModes = {{640, 480, 60, plat::D3DFMT_R5G6B5},
                                        {640, 480, 60, plat::D3DFMT_X8R8G8B8}};
        plat::SelectDirect3DBackend(plat::Direct3DBackend::Recording);
    }

    void TearDown() override {
        ReleaseDevice();
        plat::SelectDirect3DBackend(plat::Direct3DBackend::OpenGL);
        plat::ConfigureFakeDirect3D(plat::FakeDeviceConfig{});
        EXPECT_EQ(plat::CountLiveDirect3DObjects(), 0);
        ResetGlobals();
    }

    // The device set-up of the graphics start-up; -1 when any step fails.
    int StartDevice() {
        plat::ConfigureFakeDirect3D(config_);
        if (LoadD3D9Library() != 0 || CreateDirect3DObject() != 0) return -1;
        if (SetUpDirect3DDevice() != 0 || CreateDepthBuffer() != 0) return -1;
        return InitDefaultDeviceState();
    }

    void ReleaseDevice() {
        ReleaseDeviceSurfaces();
        ReleaseDirect3DDevice();
        ReleaseDirect3DObject();
        FreeD3D9Library();
    }

    static void ResetGlobals() {
        std::memset(&g_deviceState, 0, sizeof(g_deviceState));
        std::memset(&g_renderCache, 0, sizeof(g_renderCache));
        std::memset(&g_vertexBatch, 0, sizeof(g_vertexBatch));
        std::memset(&g_drawState, 0, sizeof(g_drawState));
        g_screenState.colorBits = 0;
    }

    // Puts a textured quad's worth of vertices into the batch so that a flush has something to draw.
    static void FillBatch() {
        g_vertexBatch.primitiveType = plat::D3DPT_TRIANGLELIST;
        g_vertexBatch.count = 6;
    }

    static int CountDraws() { return plat::CountRecordedCalls(plat::DeviceOp::DrawPrimitiveUP); }

    // The value of the last SetRenderState of a state since the recording was cleared, or -1.
    static std::int64_t LastRenderState(plat::D3DRENDERSTATETYPE state) {
        std::int64_t value = -1;
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op == plat::DeviceOp::SetRenderState &&
                call.args[0] == static_cast<std::uint32_t>(state)) {
                value = call.args[1];
            }
        }
        return value;
    }

    static std::int64_t LastStageState(std::uint32_t stage, plat::D3DTEXTURESTAGESTATETYPE type) {
        std::int64_t value = -1;
        for (const plat::DeviceCall& call : plat::RecordedDeviceCalls()) {
            if (call.op == plat::DeviceOp::SetTextureStageState && call.args[0] == stage &&
                call.args[1] == static_cast<std::uint32_t>(type)) {
                value = call.args[2];
            }
        }
        return value;
    }

    // Index in the recording of the first call of the kind, or -1.
    static int FirstIndexOf(plat::DeviceOp op) {
        const std::vector<plat::DeviceCall>& calls = plat::RecordedDeviceCalls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].op == op) return static_cast<int>(i);
        }
        return -1;
    }

    plat::FakeDeviceConfig config_;
};

}  // namespace vorna::test
