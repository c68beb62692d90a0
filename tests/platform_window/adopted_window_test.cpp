/*
 * Tests AdoptWindow, which wraps an SDL window the test creates itself in a layer window with a
 * given procedure, and subclassing through SetWindowProc. The fixture brings up SDL video and a
 * hidden SDL window before each test and tears both down afterwards. Messages reach RecordingProc,
 * whose Log the tests search. Destroying an adopted window leaves its SDL window alive, while
 * destroying a window the layer made also destroys its SDL window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "window_test_support.h"

namespace plat {
namespace {

using testing::Log;
using testing::RecordingProc;
using testing::RecordingWindow;

constexpr std::uint32_t kProbeMessage = WM_USER + 7;

// Holds the procedure SetWindowProc returned, so SubclassProc can forward to it.
WindowProc g_replaced = nullptr;
int g_subclassCalls = 0;

// A subclass: notes the message, then lets the procedure it replaced handle it.
LRESULT SubclassProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    ++g_subclassCalls;
    // Forwarding keeps the replaced procedure's logging, which the test checks alongside the
    // count.
    return g_replaced(window, message, wParam, lParam);
}

bool Received(std::uint32_t message) {
    for (const testing::Received& received : Log()) {
        if (received.message == message) return true;
    }
    return false;
}

// An SDL window the test makes itself, as an application would.
class AdoptedWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The termination signals are the layer's to catch, as an application starting SDL leaves them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        sdl_ = SDL_CreateWindow("own", 10, 20, 160, 120, SDL_WINDOW_HIDDEN);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        sdlId_ = SDL_GetWindowID(sdl_);
        // Earlier messages are cleared so Received sees only this test's.
        Log().clear();
        g_subclassCalls = 0;
    }
    void TearDown() override {
        // A test may already have destroyed the window; IsWindow keeps teardown from destroying it
        // a second time.
        if (IsWindow(handle_)) DestroyWindow(handle_);
        // The SDL window is the test's to free, because destroying the adopted window leaves it.
        if (sdl_ != nullptr) SDL_DestroyWindow(sdl_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Log().clear();
    }

    SDL_Window* sdl_ = nullptr;
    std::uint32_t sdlId_ = 0;
    WindowHandle handle_ = nullptr;
};

TEST_F(AdoptedWindowTest, BecomesAWindowWhoseSdlWindowStaysTheApplications) {
    handle_ = AdoptWindow(sdl_, RecordingProc);
    ASSERT_NE(handle_, nullptr);
    EXPECT_TRUE(IsWindow(handle_));
    EXPECT_EQ(GetSdlWindow(handle_), sdl_);
    EXPECT_EQ(GetWindowProc(handle_), &RecordingProc);
    Rect client{};
    ASSERT_TRUE(GetClientRect(handle_, &client));
    // The client rectangle takes its size from the SDL window, 160 by 120.
    EXPECT_EQ(client.right, 160);
    EXPECT_EQ(client.bottom, 120);
    // One SDL window can be adopted only once.
    EXPECT_EQ(AdoptWindow(sdl_, RecordingProc), nullptr);

    ASSERT_TRUE(PostMessage(handle_, kProbeMessage, 0, 0));
    // A posted message is only queued; draining the queue delivers it to the procedure.
    RecordingWindow::Drain();
    EXPECT_TRUE(Received(kProbeMessage));

    ASSERT_TRUE(DestroyWindow(handle_));
    EXPECT_TRUE(Received(WM_DESTROY));
    EXPECT_FALSE(IsWindow(handle_));
    // The SDL window still exists after its layer window is gone.
    EXPECT_EQ(SDL_GetWindowFromID(sdlId_), sdl_);
}

TEST_F(AdoptedWindowTest, ReplacedProcedureIsCalledThroughTheSubclass) {
    handle_ = AdoptWindow(sdl_, RecordingProc);
    ASSERT_NE(handle_, nullptr);
    g_replaced = SetWindowProc(handle_, SubclassProc);
    // SetWindowProc returns the procedure it replaced.
    EXPECT_EQ(g_replaced, &RecordingProc);
    EXPECT_EQ(GetWindowProc(handle_), &SubclassProc);
    // SendMessage calls the procedure directly, so the count has risen before it returns.
    SendMessage(handle_, kProbeMessage, 0, 0);
    EXPECT_EQ(g_subclassCalls, 1);
    EXPECT_TRUE(Received(kProbeMessage));

    EXPECT_EQ(SetWindowProc(handle_, g_replaced), &SubclassProc);
    SendMessage(handle_, kProbeMessage, 0, 0);
    // With the original procedure back, the subclass is bypassed and the count stays at 1.
    EXPECT_EQ(g_subclassCalls, 1);
}

TEST_F(AdoptedWindowTest, BadArgumentsAndOtherThreadsAreRefused) {
    EXPECT_EQ(AdoptWindow(nullptr, RecordingProc), nullptr);
    EXPECT_EQ(AdoptWindow(sdl_, nullptr), nullptr);
    handle_ = AdoptWindow(sdl_, RecordingProc);
    ASSERT_NE(handle_, nullptr);
    EXPECT_EQ(SetWindowProc(handle_, nullptr), nullptr);
    // Starts non-null, so a nullptr afterwards proves the call from the other thread returned
    // nothing.
    WindowProc fromOtherThread = &SubclassProc;
    std::thread([&] { fromOtherThread = SetWindowProc(handle_, SubclassProc); }).join();
    EXPECT_EQ(fromOtherThread, nullptr);
    // Neither the null procedure nor the other thread's call changed the procedure.
    EXPECT_EQ(GetWindowProc(handle_), &RecordingProc);
    EXPECT_EQ(GetWindowProc(nullptr), nullptr);
}

// A window the layer made itself is destroyed with its SDL window, unlike an adopted one.
TEST(MadeWindowTest, DestroyingItDestroysItsSdlWindow) {
    RecordingWindow window;
    const std::uint32_t sdlId = window.sdlId();
    ASSERT_TRUE(DestroyWindow(window.handle()));
    EXPECT_EQ(SDL_GetWindowFromID(sdlId), nullptr);
}

}  // namespace
}  // namespace plat
