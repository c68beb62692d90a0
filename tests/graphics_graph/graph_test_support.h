// The graphics system started over the recording fake device (or the OpenGL device on a hidden window),
// a windowed 640 x 480 screen, and small image fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "core/lifecycle/run_state.h"
#include "core/window/window_state.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_state.h"
#include "graphics/device/memory_texture_cache.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "platform/d3d/recording/fake_device.h"
#include "platform/d3d/ref_counted.h"
#include "support/immediate_vblank.h"
#include "support/log_capture.h"

namespace vorna::test {

// Zeroes every graphics global, so each test starts from the same state, whichever test ran before
// it.
inline void ResetGraphicsGlobals() {
    std::memset(&g_deviceState, 0, sizeof(g_deviceState));
    std::memset(&g_renderCache, 0, sizeof(g_renderCache));
    std::memset(&g_vertexBatch, 0, sizeof(g_vertexBatch));
    std::memset(&g_drawState, 0, sizeof(g_drawState));
    std::memset(&g_memoryTextures, 0, sizeof(g_memoryTextures));
    // checkCounter is saved and put back, which makes it the one screen-state value carried over
    // the wipe.
    const std::int32_t checkCounter = g_screenState.graphTable.checkCounter;
    std::memset(&g_screenState, 0, sizeof(g_screenState));
    g_screenState.graphTable.checkCounter = checkCounter;
    g_autoSmallScreenEmulation = 0;
    // These fields need non-zero starting values: -1 for no blend graph and no user alpha
    // function, and full brightness of 255 per channel.
    g_drawState.blendGraph = -1;
    g_drawState.userAlphaFunc = -1;
    g_drawState.brightRed = g_drawState.brightGreen = g_drawState.brightBlue = 255;
}

// The screen a fixture starts the graphics system with: device and logical size alike.
inline void SetScreenSize(int width, int height, int colorBits) {
    // Device and logical sizes are set to the same value, so no scaling between the two comes into
    // play.
    g_screenState.deviceWidth = width;
    g_screenState.deviceHeight = height;
    g_screenState.logicalWidth = width;
    g_screenState.logicalHeight = height;
    g_screenState.colorBits = colorBits;
}

// Sets the integer rectangle and its float copy together, so the two always hold the same area.
inline void SetDrawArea(int left, int top, int right, int bottom) {
    g_drawState.drawArea = INTRECT{left, top, right, bottom};
    g_drawState.drawAreaF[0] = static_cast<float>(left);
    g_drawState.drawAreaF[1] = static_cast<float>(top);
    g_drawState.drawAreaF[2] = static_cast<float>(right);
    g_drawState.drawAreaF[3] = static_cast<float>(bottom);
}

inline std::uint32_t NamedColor(int x, int y) {
    // Each coordinate is masked to one byte, so the colour repeats every 256 pixels; (3, 2), for
    // example, gives 0xFF030207.
    return 0xFF000000u | static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 7);
}

// An XRGB image whose pixel (x, y) is 0xFF000000 | x << 16 | y << 8 | 7, so any texel names its source.
inline PIXELIMAGE MakeNamedImage(int width, int height) {
    PIXELIMAGE image{};
    // Pixel rows are addressed by pitch in bytes, because a row may be longer than width * 4.
    EXPECT_EQ(CreatePixelImageXRGB8(width, height, &image), 0);
    for (int y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(image.pixels) + y * image.pitch);
        for (int x = 0; x < width; ++x) row[x] = NamedColor(x, y);
    }
    // The caller owns the image and frees it with FreePixelImage, as the upload test does.
    return image;
}

// Starts the graphics system windowed at 640 x 480 on the recording device, and shuts it down
// after each test with a leak check.
class GraphicsSystemFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenTestLog();
        ResetGraphicsGlobals();
        g_windowState.windowMode = 1;
        SetScreenSize(640, 480, 32);
        // The fake device reports a 1920 x 1080, 60 Hz X8R8G8B8 desktop.
        config_.profile.desktopMode = plat::D3DDISPLAYMODE{1920, 1080, 60, plat::D3DFMT_X8R8G8B8};
        // The backend and the fake configuration must both be in place before
        // StartUpGraphicsSystem.
        plat::SelectDirect3DBackend(plat::Direct3DBackend::Recording);
        plat::ConfigureFakeDirect3D(config_);
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        SetDrawArea(0, 0, 640, 480);
        // Settings are captured after start-up; tests change settings_ before calling MakeGraph,
        // and MakeGraph uses them.
        CaptureGraphCreateSettings(&settings_);
    }

    void TearDown() override {
        ShutDownGraphicsSystem();
        // Any graph or surface that a test leaves undeleted shows up here as a non-zero count.
        EXPECT_EQ(plat::CountLiveDirect3DObjects(), 0);
        // Restores the default fake configuration and clears the initialised flag, so the next
        // test starts afresh.
        plat::ConfigureFakeDirect3D(plat::FakeDeviceConfig{});
        g_runState.initialised = 0;
        ResetGraphicsGlobals();
    }

    int MakeGraph(int width, int height) { return CreateEmptyGraph(&settings_, width, height, 0, 0, 0); }

    ImmediateVerticalBlank blank_;
    plat::FakeDeviceConfig config_;
    GRAPHCREATESETTINGS settings_{};
};

}  // namespace vorna::test
