// The system-keys-off setting under the private X server, with the engine in this process: the hook module
// at the configured path grabs the desktop's key combinations while the engine's window is active, so that
// no other client can take them, and gives them back, with the module itself, when the window loses
// activation or the engine ends.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "core_lifecycle/engine_test_support.h"
#include "program/stand_in_window_manager.h"
#include "support/scoped_environment.h"
#include "support/wait_until.h"

namespace vorna::test {
namespace {

constexpr const char* kTitle = "SystemKeyProbe";

bool g_grabRefused = false;

int NoteRefusedGrab(Display*, XErrorEvent* error) {
    g_grabRefused = error->error_code == BadAccess;
    return 0;
}

bool IsModuleLoaded(const char* path) {
    void* module = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) return false;
    dlclose(module);
    return true;
}

// One combination of each hook: window switching and the desktop's menu key.
struct Combination {
    const char* name;
    KeySym key;
    unsigned int modifiers;
};

const Combination kCombinations[] = {{"Alt+Tab", XK_Tab, Mod1Mask}, {"Super", XK_Super_L, 0}};

// SDL keeps its connection to the first X server it met for the rest of the process: every case uses
// that server, which ends with the process.
struct SharedServer {
    SharedServer() { started = server.Start(&error); }
    PrivateXServer server;
    std::string error;
    bool started = false;
};

SharedServer& Shared() {
    static SharedServer shared;
    return shared;
}

class SystemKeyHookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Shared().started) << Shared().error;
        std::string error;
        ASSERT_TRUE(windowManager_.Start(&error)) << error;
        display_.emplace("DISPLAY", server_.DisplayName().c_str());
        testing::ResetEngineState();
        // The pump then returns while the window is inactive, as the test needs it to.
        g_windowState.runInBackground = 1;
        SetWindowTitle(kTitle);
        ASSERT_EQ(InitializeEngine(), 0);
        g_windowState.systemKeysOff = 1;
        std::strncpy(g_windowState.systemKeyHookLibraryPath, SYSTEM_KEY_HOOK_MODULE,
                     sizeof g_windowState.systemKeyHookLibraryPath - 1);
    }
    void TearDown() override { TerminateEngine(); }

    bool PumpUntil(const std::function<bool()>& condition) {
        return WaitUntil(
            [&] {
                HandleMessages();
                windowManager_.Serve();
                return condition();
            },
            kGenerousDeadlineMs);
    }
    void Deactivate() {
        windowManager_.TakeFocus();
        ASSERT_TRUE(PumpUntil([] { return g_windowState.active == 0; })) << "the window stayed active";
    }
    void Activate() {
        ASSERT_TRUE(windowManager_.Activate(kTitle));
        ASSERT_TRUE(PumpUntil([] { return g_windowState.active == 1; })) << "the window stayed inactive";
    }

    // Whether another client may grab the combination on the root window (it lets it go again at once).
    bool OtherClientCanGrab(const Combination& combination) {
        Display* other = XOpenDisplay(server_.DisplayName().c_str());
        if (other == nullptr) return false;
        const int code = XKeysymToKeycode(other, combination.key);
        XSync(other, False);
        g_grabRefused = false;
        const XErrorHandler previous = XSetErrorHandler(NoteRefusedGrab);
        XGrabKey(other, code, combination.modifiers, DefaultRootWindow(other), True, GrabModeAsync,
                 GrabModeAsync);
        XSync(other, False);
        XSetErrorHandler(previous);
        XUngrabKey(other, code, combination.modifiers, DefaultRootWindow(other));
        XCloseDisplay(other);
        return !g_grabRefused;
    }

    PrivateXServer& server_ = Shared().server;
    StandInWindowManager windowManager_{server_};
    ScopedEnvironment videoDriver_{"SDL_VIDEODRIVER", "x11"};
    std::optional<ScopedEnvironment> display_;
};

TEST_F(SystemKeyHookTest, TheModuleHoldsTheDesktopKeysOnlyWhileTheWindowIsActive) {
    ASSERT_NO_FATAL_FAILURE(Deactivate());
    ASSERT_NO_FATAL_FAILURE(Activate());
    EXPECT_NE(g_windowState.systemKeyHooks[0], nullptr);
    EXPECT_NE(g_windowState.systemKeyHooks[1], nullptr);
    EXPECT_NE(g_windowState.systemKeyHookLibrary, nullptr);
    EXPECT_TRUE(IsModuleLoaded(SYSTEM_KEY_HOOK_MODULE));
    for (const Combination& combination : kCombinations) {
        EXPECT_FALSE(OtherClientCanGrab(combination)) << combination.name << " was left to the desktop";
    }

    ASSERT_NO_FATAL_FAILURE(Deactivate());
    EXPECT_EQ(g_windowState.systemKeyHooks[0], nullptr);
    EXPECT_EQ(g_windowState.systemKeyHooks[1], nullptr);
    EXPECT_EQ(g_windowState.systemKeyHookLibrary, nullptr);
    EXPECT_FALSE(IsModuleLoaded(SYSTEM_KEY_HOOK_MODULE));
    for (const Combination& combination : kCombinations) {
        EXPECT_TRUE(OtherClientCanGrab(combination)) << combination.name << " is still held";
    }
}

// Closing the program while it is active never passes through a deactivation: the end removes the hooks.
TEST_F(SystemKeyHookTest, EndingWhileActiveRemovesTheHooksAndReleasesTheModule) {
    ASSERT_NO_FATAL_FAILURE(Deactivate());
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_TRUE(IsModuleLoaded(SYSTEM_KEY_HOOK_MODULE));

    TerminateEngine();
    EXPECT_EQ(g_windowState.systemKeyHooks[0], nullptr);
    EXPECT_EQ(g_windowState.systemKeyHooks[1], nullptr);
    EXPECT_EQ(g_windowState.systemKeyHookLibrary, nullptr);
    EXPECT_FALSE(IsModuleLoaded(SYSTEM_KEY_HOOK_MODULE));
}

}  // namespace
}  // namespace vorna::test
