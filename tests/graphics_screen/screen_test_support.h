// The graphics system on the recording fake device (or the software renderer) with a real window under the
// offscreen video driver, so that timers can be armed and the window surface read; a swap chain that keeps
// the rectangles of every present; and a blank clock the test drives by hand.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/system/clock.h"
#include "core/system/system_info.h"
#include "graphics_graph/graph_test_support.h"
#include "platform/vblank/vertical_blank.h"
#include "platform/window/message_queue.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"
#include "support/stand_in_window.h"

namespace vorna::test {

inline constexpr const char* kScreenTestClass = "ScreenTest";

// Keeps what the engine presented through swap chain 0.
class RecordingSwapChain : public plat::Direct3DSwapChain9 {
  public:
    struct Presented {
        bool hasSource;
        bool hasDestination;
        plat::Rect source;
        plat::Rect destination;
    };

    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    plat::HRESULT Present(const plat::Rect* source, const plat::Rect* destination, plat::WindowHandle,
                          const void*, std::uint32_t) override {
        presents.push_back(Presented{source != nullptr, destination != nullptr,
                                     source != nullptr ? *source : plat::Rect{},
                                     destination != nullptr ? *destination : plat::Rect{}});
        return result;
    }
    plat::HRESULT GetBackBuffer(std::uint32_t, plat::D3DBACKBUFFER_TYPE, plat::Direct3DSurface9**) override {
        return plat::D3DERR_INVALIDCALL;
    }

    std::vector<Presented> presents;
    plat::HRESULT result = plat::D3D_OK;
};

// A microsecond clock that moves only when a blank is waited for (the blanks come at the intervals of a
// list, then one period apart) or the engine sleeps; each event is written down.
struct ManualBlankClock {
    std::uint64_t nowUs = 1000000;
    std::uint64_t blankUs = 1000000;
    std::vector<std::int64_t> intervals;
    std::size_t next = 0;
    std::int64_t periodUs = 16667;
    std::string events;  // W: blank waited, 0 / 1: sleep of that many ms

    static ManualBlankClock*& Current() {
        static ManualBlankClock* current = nullptr;
        return current;
    }
    static std::uint64_t Counter() { return Current()->nowUs; }
    // The blanks keep their own times, so sleeping between them does not stretch the intervals.
    static int Wait(std::uint32_t) {
        ManualBlankClock& clock = *Current();
        const std::int64_t interval =
            clock.next < clock.intervals.size() ? clock.intervals[clock.next++] : clock.periodUs;
        clock.blankUs += static_cast<std::uint64_t>(interval);
        if (clock.nowUs < clock.blankUs) clock.nowUs = clock.blankUs;
        clock.events += 'W';
        return 0;
    }
    static void Sleep(std::uint32_t ms) {
        Current()->nowUs += ms * 1000ull;
        Current()->events += ms < 10 ? static_cast<char>('0' + ms) : '+';
    }

    void Install() {
        Current() = this;
        g_systemInfo.usePerformanceCounter = 1;
        g_systemInfo.performanceFrequency = 1000000;
        SetPerformanceCounterSource(&Counter);
        const plat::VerticalBlankHooks hooks{&Counter, &Wait, &Sleep};
        plat::SetVerticalBlankHooks(&hooks);
    }
    static void Uninstall() {
        plat::SetVerticalBlankHooks(nullptr);
        SetPerformanceCounterSource(nullptr);
        g_systemInfo.usePerformanceCounter = 0;
        g_systemInfo.performanceFrequency = 0;
        Current() = nullptr;
    }
};

// softwareOnly 1 starts the software renderer instead of the device (the fake one unless said).
class ScreenFixture : public ::testing::Test {
  protected:
    void StartGraphics(int softwareOnly, plat::Direct3DBackend backend = plat::Direct3DBackend::Recording) {
        OpenTestLog();
        ResetGraphicsGlobals();
        ASSERT_TRUE(window_.Open(kScreenTestClass));
        g_windowState.scaleRateX = 1.0;
        g_windowState.scaleRateY = 1.0;
        SetScreenSize(640, 480, 32);
        g_screenState.softwareOnly = softwareOnly;
        g_runState.initialised = 1;
        config_.profile.desktopMode = plat::D3DDISPLAYMODE{1920, 1080, 60, plat::D3DFMT_X8R8G8B8};
        plat::SelectDirect3DBackend(backend);
        plat::ConfigureFakeDirect3D(config_);
        clock_.Install();
        ASSERT_EQ(StartUpGraphicsSystem(), 0);
        SetDrawArea(0, 0, 640, 480);
        CaptureGraphCreateSettings(&settings_);
    }

    void TearDown() override {
        if (g_deviceState.swapChain == &swapChain_) g_deviceState.swapChain = realSwapChain_;
        ShutDownGraphicsSystem();
        EXPECT_EQ(plat::CountLiveDirect3DObjects(), 0);
        ManualBlankClock::Uninstall();
        plat::ConfigureFakeDirect3D(plat::FakeDeviceConfig{});
        plat::SelectDirect3DBackend(plat::Direct3DBackend::OpenGL);
        g_runState = ENGINERUNSTATE{};
        g_windowState.minimised = 0;
        g_windowState.layeredWindow = 0;
        window_.Close();
        ResetGraphicsGlobals();
    }

    // Presents go to the recording swap chain from here on.
    void RecordPresents() {
        realSwapChain_ = g_deviceState.swapChain;
        g_deviceState.swapChain = &swapChain_;
    }

    int MakeTargetGraph(int width, int height) {
        GRAPHCREATESETTINGS settings = settings_;
        settings.renderTarget = 1;
        return CreateEmptyGraph(&settings, width, height, 0, 0, 0);
    }

    StandInMainWindow window_;
    plat::FakeDeviceConfig config_;
    GRAPHCREATESETTINGS settings_{};
    RecordingSwapChain swapChain_;
    plat::Direct3DSwapChain9* realSwapChain_ = nullptr;
    ManualBlankClock clock_;
};

}  // namespace vorna::test
