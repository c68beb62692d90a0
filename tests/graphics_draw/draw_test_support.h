// The graphics system started for drawing tests on one of three back ends: the recording fake device, the
// OpenGL device on a hidden window, or the software renderer. Graphs are made from images the test
// builds, and the draw screen is read back through the engine's own screen read-back.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "core/lifecycle/run_state.h"
#include "core/window/window_state.h"
#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_state.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/light/light.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "graphics/transfer/pixel_transfer.h"
#include "graphics/transform/transform.h"
#include "graphics_graph/graph_test_support.h"
#include "platform/d3d/recording/fake_device.h"
#include "platform/d3d/ref_counted.h"
#include "platform/vblank/vertical_blank.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/pixel/pixel_format.h"
#include "softrender/pixel/pixel_image.h"
#include "support/gl_device_check.h"
#include "support/immediate_vblank.h"
#include "support/log_capture.h"
#include "support/stand_in_window.h"

namespace vorna::test {

// The three back ends Start can bring up. FakeDevice and Software both configure the recording
// fake Direct3D device; Software also sets softwareOnly, and Start then requires the screen not to
// be hardware.
enum class DrawBackend { FakeDevice, GlDevice, Software };

// Used in Start's failure messages. The "?" after the switch covers values outside the enum.
inline const char* BackendName(DrawBackend backend) {
    switch (backend) {
        case DrawBackend::FakeDevice:
            return "fake device";
        case DrawBackend::GlDevice:
            return "GL device";
        case DrawBackend::Software:
            return "software";
    }
    return "?";
}

// Keeps the low 24 bits, 0xRRGGBB, and drops alpha or any bits above red.
inline constexpr std::uint32_t kRgb = 0x00FFFFFF;

// Tests call Start from their own SetUp. TearDown always calls Stop, so a failed or partial Start
// is still undone.
class DrawTest : public ::testing::Test {
  protected:
    // Starts the graphics system on the back end; a failure says which step did not come up.
    ::testing::AssertionResult Start(DrawBackend backend, int colorBits = 32, bool reverseSubtract = true) {
        // The last argument 0 keeps a video driver already chosen in the environment. Otherwise
        // SDL runs on its offscreen driver, with no display needed.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        plat::SetVerticalBlankHooks(&kImmediateBlankHooks);
        OpenTestLog();
        // Runs before any global is set, so state left by an earlier test, or by an earlier Start
        // in the same test, cannot leak in.
        ResetGraphicsGlobals();
        backend_ = backend;
        g_windowState.windowMode = 1;
        g_windowState.active = 1;
        // 640 x 480 is the size every whole-screen read in these tests assumes.
        SetScreenSize(640, 480, colorBits);
        g_screenState.softwareOnly = backend == DrawBackend::Software ? 1 : 0;
        if (backend == DrawBackend::GlDevice) {
            plat::SelectDirect3DBackend(plat::Direct3DBackend::OpenGL);
            // The GL device needs a real window before StartUpGraphicsSystem. A failure carries
            // SDL's error text.
            if (!window_.Open(kClassName)) {
                return ::testing::AssertionFailure() << "the hidden window was not made: " << SDL_GetError();
            }
        } else {
            plat::FakeDeviceConfig config;
            config.profile.desktopMode = plat::D3DDISPLAYMODE{1920, 1080, 60, plat::D3DFMT_X8R8G8B8};
            // Without reverse subtraction, the fake device's profile loses its blend-op cap bit
            // before start-up.
            if (!reverseSubtract) config.profile.primitiveMiscCaps &= ~plat::D3DPMISCCAPS_BLENDOP;
            plat::SelectDirect3DBackend(plat::Direct3DBackend::Recording);
            plat::ConfigureFakeDirect3D(config);
        }
        // started_ stays false on failure, so Stop does not shut down a system that never started.
        if (StartUpGraphicsSystem() != 0)
            return ::testing::AssertionFailure() << "the graphics system did not start";
        started_ = true;
        g_runState.initialised = 1;
        if (backend == DrawBackend::GlDevice) {
            // Its result is returned unchanged so the test shows its own message.
            const ::testing::AssertionResult onDevice = RunsOnGlDevice();
            if (!onDevice) return onDevice;
        }
        const bool wantHardware = backend != DrawBackend::Software;
        // A software start must leave hardware at 0 and any other back end must set it. A GL start
        // that ended up in software fails here.
        if ((g_screenState.hardware != 0) != wantHardware) {
            return ::testing::AssertionFailure()
                   << "the graphics system did not start on the " << BackendName(backend);
        }
        // The GL device's caps cannot be configured, so the flag is cleared only after start-up
        // has set it.
        if (backend == DrawBackend::GlDevice && !reverseSubtract) g_deviceState.blendOpSupported = 0;
        // Taken after start-up so MakeGraph uses the settings of the running system. Tests may
        // edit settings_ (such as maxTileSize) before MakeGraph.
        CaptureGraphCreateSettings(&settings_);
        return ::testing::AssertionSuccess();
    }

    void TearDown() override { Stop(); }

    // Shuts the graphics system down so that the test can start it again, on another back end.
    void Stop() {
        // The live-object count is checked only after shut-down, so any Direct3D object still
        // alive shows as a nonzero count. Stop can run twice, because started_ guards the
        // shut-down.
        if (started_) ShutDownGraphicsSystem();
        started_ = false;
        EXPECT_EQ(plat::CountLiveDirect3DObjects(), 0);
        window_.Close();
        g_windowState.active = 0;
        // Puts the back end, the fake device configuration and the vblank hooks back to their
        // defaults, so the next Start begins from the same state.
        plat::SelectDirect3DBackend(plat::Direct3DBackend::OpenGL);
        plat::ConfigureFakeDirect3D(plat::FakeDeviceConfig{});
        plat::SetVerticalBlankHooks(nullptr);
        g_runState.initialised = 0;
        ResetGraphicsGlobals();
    }

    // A graph whose pixel (x, y) is color(x, y) (0xRRGGBB, opaque); -1 on failure.
    int MakeGraph(int width, int height, const std::function<std::uint32_t(int, int)>& color,
                  int renderTarget = 0) {
        // A copy, so the renderTarget override never sticks in settings_.
        GRAPHCREATESETTINGS settings = settings_;
        settings.renderTarget = renderTarget;
        const int graph = CreateEmptyGraph(&settings, width, height, 0, 0, 0);
        if (graph == -1) return -1;
        PIXELIMAGE image{};
        // An XRGB image of 4 bytes a pixel. Rows are reached through pitch, not width * 4.
        EXPECT_EQ(CreatePixelImageXRGB8(width, height, &image), 0);
        for (int y = 0; y < height; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(image.pixels) + y * image.pitch);
            // Alpha is forced opaque. color is expected as 0xRRGGBB with a zero top byte.
            for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | color(x, y);
        }
        // The image is freed whatever the upload returns. The graph handle is returned only when
        // the upload gave 0.
        const int result = UploadImageToGraph(&image, nullptr, 0, 0, graph, 0, 0);
        FreePixelImage(&image);
        return result == 0 ? graph : -1;
    }

    int MakeSolidGraph(int width, int height, std::uint32_t color) {
        return MakeGraph(width, height, [color](int, int) { return color; });
    }

    // The draw screen's pixels of the rectangle as 0xRRGGBB, row by row.
    static std::vector<std::uint32_t> ReadScreen(const INTRECT& rect) {
        // Batched draws are flushed first; otherwise pixels still waiting in the vertex batch
        // would be missing from the read.
        FlushVertexBatch(0);
        PIXELIMAGE image{};
        std::vector<std::uint32_t> pixels;
        // A failed lock returns an empty vector, which ScreenPixel and ScreenIsAll both treat as a
        // failure.
        if (LockDrawScreenPixels(rect, &image, -1, 1, 0) != 0) return pixels;
        // Row-major: the pixel (x, y) of the rectangle lands at index y * width + x.
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                std::uint32_t pixel = 0;
                DecodePixel(image, x, y, &pixel);
                pixels.push_back(pixel);
            }
        }
        UnlockDrawScreenPixels();
        return pixels;
    }

    static std::uint32_t ScreenPixel(int x, int y) {
        const std::vector<std::uint32_t> pixels = ReadScreen(INTRECT{x, y, x + 1, y + 1});
        // 0xDEADBEEF has its top byte set, so it can never equal a decoded 0xRRGGBB pixel and
        // always fails a comparison.
        return pixels.empty() ? 0xDEADBEEF : pixels[0];
    }

    // Clears the draw screen to one colour through the background colour.
    static void FillScreen(std::uint32_t color) {
        // Splits 0xRRGGBB into the three background channels. For example, 0x204060 gives 0x20,
        // 0x40 and 0x60.
        g_screenState.backgroundRed = static_cast<int>(color >> 16 & 0xFF);
        g_screenState.backgroundGreen = static_cast<int>(color >> 8 & 0xFF);
        g_screenState.backgroundBlue = static_cast<int>(color & 0xFF);
        EraseDrawScreen(nullptr);
    }

    DrawBackend backend_ = DrawBackend::FakeDevice;
    GRAPHCREATESETTINGS settings_{};

  private:
    static constexpr const char* kClassName = "DrawTest";

    // Copies only bytesPerPixel bytes into a zeroed word, so 2-byte pixels of a 16-bit screen
    // decode as well. DecodePixelColor then expands the channels by the image format, and alpha is
    // dropped.
    static void DecodePixel(const PIXELIMAGE& image, int x, int y, std::uint32_t* out) {
        const auto* at =
            static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch + x * image.format.bytesPerPixel;
        std::uint32_t raw = 0;
        std::memcpy(&raw, at, image.format.bytesPerPixel);
        int r = 0, g = 0, b = 0, a = 0;
        DecodePixelColor(&image.format, raw, &r, &g, &b, &a);
        *out = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(b);
    }

    // Opened only for the GL back end, and closed by Stop.
    StandInMainWindow window_;
    bool started_ = false;
};

}  // namespace vorna::test
