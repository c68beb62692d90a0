/*
 * Tests HandleMessages, the engine's message pump: accelerator translation, routing to a modeless
 * dialog, and how many main-window messages one call handles. A recording hook installed as
 * g_windowState.messageHook captures the main window's messages. The dialog's own window procedure
 * records its messages, then passes them to default processing. IsRecorded keeps only key,
 * character and command messages and the private note, so other system traffic never disturbs the
 * expected lists.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <algorithm>
#include <vector>

#include "core_lifecycle/engine_test_support.h"
#include "platform/window/accelerator_table.h"
#include "platform/window/dialog_message.h"
#include "platform/window/message_queue.h"
#include "platform_window/window_test_support.h"

namespace vorna {
namespace {

using plat::testing::PushKeyPress;
using plat::testing::Seen;

// A private message number above WM_USER, posted only so deliveries can be counted.
constexpr std::uint32_t kNote = plat::WM_USER + 9;
constexpr const char* kDialogClass = "PumpTestDialog";

std::vector<Seen> g_mainSeen;
std::vector<Seen> g_dialogSeen;

bool IsRecorded(std::uint32_t message) {
    switch (message) {
        case plat::WM_KEYDOWN:
        case plat::WM_SYSKEYDOWN:
        case plat::WM_CHAR:
        case plat::WM_SYSCHAR:
        case plat::WM_COMMAND:
        case kNote:
            return true;
        default:
            return false;
    }
}

// Records what the main window is given and returns 0 for every message.
plat::LRESULT RecordMainMessage(plat::WindowHandle, std::uint32_t message, plat::WPARAM wParam,
                                plat::LPARAM) {
    if (IsRecorded(message)) g_mainSeen.push_back(Seen{message, wParam});
    return 0;
}

plat::LRESULT DialogProc(plat::WindowHandle window, std::uint32_t message, plat::WPARAM wParam,
                         plat::LPARAM lParam) {
    if (IsRecorded(message)) g_dialogSeen.push_back(Seen{message, wParam});
    return plat::DefWindowProc(window, message, wParam, lParam);
}

int CountOf(const std::vector<Seen>& seen, std::uint32_t message) {
    return static_cast<int>(
        std::count_if(seen.begin(), seen.end(), [message](const Seen& s) { return s.message == message; }));
}

std::uint32_t SdlIdOf(plat::WindowHandle window) {
    return SDL_GetWindowID(plat::GetSdlWindow(window));
}

// A started engine whose main window's messages are recorded, with a modeless dialog (hidden, so that it
// neither takes the focus nor asks to be painted). The tests count messages, so an inactive window never
// holds the pump.
class MessagePumpTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        testing::EngineTest::SetUp();
        ASSERT_EQ(InitializeEngine(), 0);
        g_windowState.runInBackground = 1;
        // Ten pump rounds take in the start-up traffic before the recorders are cleared, so the
        // tests see only their own messages.
        for (int i = 0; i < 10; ++i) ASSERT_EQ(HandleMessages(), 0);
        ASSERT_TRUE(plat::RegisterWindowClass(kDialogClass, DialogProc));
        dialog_ = plat::CreateWindow(
            plat::WindowCreateParams{kDialogClass, "dialog", plat::WS_POPUP, 0, 0, 0, 200, 100});
        ASSERT_NE(dialog_, nullptr);
        g_windowState.messageHook = RecordMainMessage;
        g_mainSeen.clear();
        g_dialogSeen.clear();
    }
    // References to the dialog and the accelerator table are cleared from the engine state before
    // the dialog is destroyed and the table freed.
    void TearDown() override {
        g_windowState.modelessDialog = nullptr;
        g_windowState.extraWindowCount = 0;
        plat::DestroyAcceleratorTable(g_windowState.accelerator);
        g_windowState.accelerator = nullptr;
        plat::DestroyWindow(dialog_);
        plat::UnregisterWindowClass(kDialogClass);
        testing::EngineTest::TearDown();
    }
    plat::WindowHandle dialog_ = nullptr;
};

constexpr plat::WPARAM VK_P = plat::VK_A + ('P' - 'A');

struct PumpKeyCase {
    const char* name;
    SDL_Scancode scancode;
    std::uint16_t modifiers;
    const char* text;
    std::vector<Seen> seen;
};

TEST_F(MessagePumpTest, AcceleratorKeysReachTheMainWindowAsCommandsOnly) {
    // A WM_COMMAND wParam with 40 as its low word and 1 as its high word, the form WM_COMMAND
    // takes when it comes from an accelerator. command + 1 is id 41 with the same high word.
    const plat::WPARAM command = static_cast<plat::WPARAM>(plat::MakeLong(40, 1));
    const PumpKeyCase cases[] = {
        {"accelerator", SDL_SCANCODE_P, KMOD_LCTRL, "", {{plat::WM_COMMAND, command}}},
        {"accelerator that types",
         SDL_SCANCODE_P,
         KMOD_LCTRL | KMOD_LALT,
         "p",
         {{plat::WM_COMMAND, command + 1}}},
        {"other modifiers",
         SDL_SCANCODE_P,
         KMOD_LSHIFT,
         "P",
         {{plat::WM_KEYDOWN, VK_P}, {plat::WM_CHAR, 'P'}}},
        {"no modifiers", SDL_SCANCODE_P, KMOD_NONE, "p", {{plat::WM_KEYDOWN, VK_P}, {plat::WM_CHAR, 'p'}}},
    };
    // Ctrl+P maps to 40 and Ctrl+Alt+P to 41. Shift+P and plain P match neither, so they arrive as
    // WM_KEYDOWN followed by WM_CHAR.
    const plat::Accelerator accelerators[] = {
        {VK_P, plat::ACCEL_CONTROL, 40},
        {VK_P, plat::ACCEL_CONTROL | plat::ACCEL_ALT, 41},
    };
    g_windowState.accelerator = plat::CreateAcceleratorTable(accelerators, 2);
    for (const PumpKeyCase& c : cases) {
        g_mainSeen.clear();
        PushKeyPress(SdlIdOf(g_windowState.mainWindow), c.scancode, c.modifiers, c.text);
        ASSERT_EQ(HandleMessages(), 0);
        EXPECT_EQ(g_mainSeen, c.seen) << c.name;
    }
}

// All four dialog notes are handled in one call. Main-window notes are handled five per call, so 7
// posted gives 5 in the first call and the last 2 in the second.
TEST_F(MessagePumpTest, DialogMessagesGoToTheDialogUncounted) {
    g_windowState.modelessDialog = dialog_;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(plat::PostMessage(dialog_, kNote, 0, 0));
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(plat::PostMessage(g_windowState.mainWindow, kNote, 0, 0));

    ASSERT_EQ(HandleMessages(), 0);
    EXPECT_EQ(CountOf(g_dialogSeen, kNote), 4);
    EXPECT_EQ(CountOf(g_mainSeen, kNote), 5);
    ASSERT_EQ(HandleMessages(), 0);
    EXPECT_EQ(CountOf(g_mainSeen, kNote), 7);
}

// Enter and Escape reach the dialog as IDOK and IDCANCEL commands, and an ordinary key stays a key
// and a character. Nothing reaches the main window.
TEST_F(MessagePumpTest, EnterAndEscapeInTheDialogAreItsButtons) {
    const PumpKeyCase cases[] = {
        {"enter", SDL_SCANCODE_RETURN, KMOD_NONE, "", {{plat::WM_COMMAND, plat::IDOK}}},
        {"escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, "", {{plat::WM_COMMAND, plat::IDCANCEL}}},
        {"typing key", SDL_SCANCODE_P, KMOD_NONE, "p", {{plat::WM_KEYDOWN, VK_P}, {plat::WM_CHAR, 'p'}}},
    };
    g_windowState.modelessDialog = dialog_;
    for (const PumpKeyCase& c : cases) {
        g_dialogSeen.clear();
        PushKeyPress(SdlIdOf(dialog_), c.scancode, c.modifiers, c.text);
        ASSERT_EQ(HandleMessages(), 0);
        EXPECT_EQ(g_dialogSeen, c.seen) << c.name;
        EXPECT_TRUE(g_mainSeen.empty()) << c.name;
    }
}

// The dialog and the extra windows are served one message each between the pump's own; a quit that waits
// among theirs is still the pump's to take.
class ServedWindowTest : public MessagePumpTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ServedWindowTest, LeavesTheQuitToThePump) {
    const bool asDialog = GetParam();
    g_windowState.modelessDialog = asDialog ? dialog_ : nullptr;
    g_windowState.extraWindows[0] = dialog_;
    // In the dialog case the extra-window count is 0, so the window is served only as the dialog.
    g_windowState.extraWindowCount = asDialog ? 0 : 1;
    // The order is a main note, then the quit, then a dialog note. The pump must handle the main
    // note, then take the quit itself and return -1.
    ASSERT_TRUE(plat::PostMessage(g_windowState.mainWindow, kNote, 0, 0));
    plat::PostQuitMessage(0);
    ASSERT_TRUE(plat::PostMessage(dialog_, kNote, 0, 0));

    EXPECT_EQ(HandleMessages(), -1);
    EXPECT_EQ(CountOf(g_mainSeen, kNote), 1);
}

// Bool runs the test once with the window as the modeless dialog and once as an extra window.
INSTANTIATE_TEST_SUITE_P(Kinds, ServedWindowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Dialog" : "ExtraWindow";
                         });

}  // namespace
}  // namespace vorna
