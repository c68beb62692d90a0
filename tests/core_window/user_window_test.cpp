// User-window mode: the engine runs in a window the application made with SDL and handed to the window
// layer. The engine puts its procedure in front of the application's, which runs first and answers every
// message; the end gives the procedure back and leaves the window to the application.
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <cstdint>
#include <vector>

#include "core/window/main_window.h"
#include "core/window/window_state.h"
#include "core_lifecycle/engine_test_support.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "support/surface_pixel.h"

namespace vorna {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// What the application's procedure answers to the screen saver's start, which the engine's would refuse
// with 1.
constexpr plat::LRESULT kApplicationsAnswer = 42;

std::vector<std::uint32_t>& ApplicationLog() {
    static std::vector<std::uint32_t> log;
    return log;
}

plat::LRESULT ApplicationProc(plat::WindowHandle window, std::uint32_t message, plat::WPARAM wParam,
                              plat::LPARAM lParam) {
    ApplicationLog().push_back(message);
    if (message == plat::WM_SYSCOMMAND && (wParam & 0xFFF0) == plat::SC_SCREENSAVE)
        return kApplicationsAnswer;
    return plat::DefWindowProc(window, message, wParam, lParam);
}

bool ApplicationReceived(std::uint32_t message) {
    for (const std::uint32_t received : ApplicationLog()) {
        if (received == message) return true;
    }
    return false;
}

// The application's own message loop: in user-window mode the engine's pump leaves the window's messages
// to it.
void RunApplicationLoop() {
    plat::Message message{};
    while (plat::PeekMessage(&message, plat::PeekScope::AnyWindow, nullptr, plat::PeekAction::Remove)) {
        plat::TranslateMessage(message);
        plat::DispatchMessage(message);
    }
}

class UserWindowTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        sdl_ = SDL_CreateWindow("application", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        window_ = plat::AdoptWindow(sdl_, ApplicationProc);
        ASSERT_NE(window_, nullptr);
        ApplicationLog().clear();
        g_windowState.userWindowMode = 1;
        g_windowState.mainWindow = window_;
    }
    void TearDown() override {
        EngineTest::TearDown();
        if (plat::IsWindow(window_)) plat::DestroyWindow(window_);
        if (sdl_ != nullptr) SDL_DestroyWindow(sdl_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::uint32_t WindowPixel(int x, int y) const {
        return test::ReadSurfacePixel(SDL_GetWindowSurface(sdl_), x, y);
    }

    SDL_Window* sdl_ = nullptr;
    plat::WindowHandle window_ = nullptr;
};

TEST_F(UserWindowTest, MessagesReachBothProceduresAndTheEndGivesTheWindowBack) {
    ASSERT_EQ(InitializeEngine(), 0);
    EXPECT_EQ(plat::GetWindowProc(window_), &MainWindowProc);
    EXPECT_EQ(g_windowState.userWindowProc, &ApplicationProc);
    EXPECT_EQ(GetMainWindowHwnd(), window_);

    ASSERT_TRUE(plat::PostMessage(window_, plat::WM_MOUSEWHEEL, static_cast<plat::WPARAM>(120) << 16, 0));
    RunApplicationLoop();
    EXPECT_EQ(HandleMessages(), 0);
    EXPECT_TRUE(ApplicationReceived(plat::WM_MOUSEWHEEL));
    EXPECT_EQ(g_windowState.wheelVertical, 1);
    EXPECT_EQ(plat::SendMessage(window_, plat::WM_SYSCOMMAND, plat::SC_SCREENSAVE, 0), kApplicationsAnswer);

    ASSERT_EQ(TerminateEngine(), 0);
    EXPECT_EQ(plat::GetWindowProc(window_), &ApplicationProc);
    EXPECT_EQ(g_windowState.quit, 1);
    EXPECT_TRUE(plat::IsWindow(window_));
    EXPECT_EQ(plat::GetSdlWindow(window_), sdl_);
    EXPECT_FALSE(ApplicationReceived(plat::WM_DESTROY));
}

TEST_F(UserWindowTest, WithoutTheApplicationsWindowTheStartFails) {
    g_windowState.mainWindow = nullptr;
    EXPECT_EQ(InitializeEngine(), -1);
    EXPECT_EQ(plat::GetWindowProc(window_), &ApplicationProc);
}

TEST_F(UserWindowTest, DrawsLandInTheApplicationsWindow) {
    g_runState.graphicsOff = 0;
    SetUseHardwareDrawing(0);
    ChangeScreenMode(kWidth, kHeight, 32, 0);
    ASSERT_EQ(InitializeEngine(), 0);
    ASSERT_EQ(SelectDrawScreen(DRAWSCREEN_BACK), 0);
    ASSERT_EQ(DrawRectangle(10, 20, 60, 70, MakeScreenColor(0x20, 0x80, 0xC0), 1), 0);
    ASSERT_EQ(FlipScreen(), 0);
    EXPECT_EQ(WindowPixel(10, 20), 0x2080C0u);
    EXPECT_EQ(WindowPixel(59, 69), 0x2080C0u);
    EXPECT_NE(WindowPixel(60, 70), 0x2080C0u);
}

}  // namespace
}  // namespace vorna
