/*
 * Tests accelerator tables in the window layer's message loop: SDL key presses are pushed for a
 * recording window, the loop offers each message to TranslateAccelerator before TranslateMessage
 * and DispatchMessage, and the logged keys, characters and commands are compared with what is
 * expected. A key in the table pressed with exactly its modifiers becomes one WM_COMMAND and loses
 * its character; anything else passes on as ordinary key and character messages. A second test
 * covers null, empty and destroyed tables and windows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/window/accelerator_table.h"
#include "platform_window/window_test_support.h"

namespace plat {
namespace {

using testing::KeysCharactersAndCommands;
using testing::Log;
using testing::PushKeyPress;
using testing::RecordingWindow;
using testing::Seen;

// The letter keys follow VK_A in alphabetical order, so an offset from VK_A gives each one.
constexpr WPARAM VK_P = VK_A + ('P' - 'A');
constexpr WPARAM VK_Q = VK_A + ('Q' - 'A');
constexpr WPARAM VK_S = VK_A + ('S' - 'A');
constexpr WPARAM VK_X = VK_A + ('X' - 'A');

// Each entry holds a key, the modifiers it needs and the command ID; VK_0 + 1 is the 1 key and
// VK_F1 + 4 is F5.
constexpr Accelerator kAccelerators[] = {
    {VK_P, 0, 7},          {VK_0 + 1, ACCEL_SHIFT, 9}, {VK_S, ACCEL_CONTROL, 11},
    {VK_X, ACCEL_ALT, 12}, {VK_F1 + 4, 0, 0xFFFF},
};

WPARAM Command(std::uint16_t id) {
    // A high word of 1 is what WM_COMMAND carries when an accelerator, not a menu, sent it.
    return static_cast<WPARAM>(MakeLong(id, 1));
}

struct Press {
    SDL_Scancode scancode;
    std::uint16_t modifiers;
    const char* text;
    const char* textAfterRelease = "";  // typed through an input method, after the key was let go
};

void PushPress(std::uint32_t windowId, const Press& press) {
    PushKeyPress(windowId, press.scancode, press.modifiers, press.text);
    // Without later text only the press itself is queued.
    if (*press.textAfterRelease == '\0') return;
    SDL_Event release{};
    // The release is queued before the text, so the text arrives after the key was let go, as it
    // does from an input method.
    release.type = SDL_KEYUP;
    release.key.windowID = windowId;
    release.key.keysym.scancode = press.scancode;
    SDL_PushEvent(&release);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = windowId;
    std::strcpy(typed.text.text, press.textAfterRelease);
    SDL_PushEvent(&typed);
}

struct AcceleratorCase {
    const char* name;
    std::vector<Press> presses;
    std::vector<Seen> seen;
};

// A message loop with an accelerator table, as the engine's pump runs it.
void DrainWithAccelerators(WindowHandle window, AcceleratorHandle table) {
    Message message{};
    while (PeekMessage(&message, PeekScope::AnyWindow, nullptr, PeekAction::Remove)) {
        // A message the table took has already become a command, so it skips TranslateMessage,
        // which would otherwise produce its character.
        if (TranslateAccelerator(window, table, message)) continue;
        TranslateMessage(message);
        DispatchMessage(message);
    }
}

TEST(AcceleratorTableTest, TableKeysBecomeCommandsWithoutCharacters) {
    // Modifiers must match exactly: shift on P, no shift on the 1 key, or shift added to control S
    // all fall through to plain key messages, and alt S arrives as WM_SYSKEYDOWN. Text pushed
    // after the release of a taken key still reaches the window as WM_CHAR.
    const AcceleratorCase cases[] = {
        {"typing key", {{SDL_SCANCODE_P, KMOD_NONE, "p"}}, {{WM_COMMAND, Command(7)}}},
        {"shifted typing key", {{SDL_SCANCODE_1, KMOD_LSHIFT, "!"}}, {{WM_COMMAND, Command(9)}}},
        {"control key", {{SDL_SCANCODE_S, KMOD_RCTRL, ""}}, {{WM_COMMAND, Command(11)}}},
        {"alt key", {{SDL_SCANCODE_X, KMOD_LALT, ""}}, {{WM_COMMAND, Command(12)}}},
        {"highest command ID", {{SDL_SCANCODE_F5, KMOD_NONE, ""}}, {{WM_COMMAND, Command(0xFFFF)}}},
        {"only the taken press loses its text",
         {{SDL_SCANCODE_P, KMOD_NONE, "p"},
          {SDL_SCANCODE_Q, KMOD_NONE, "q"},
          {SDL_SCANCODE_P, KMOD_NONE, "p"}},
         {{WM_COMMAND, Command(7)}, {WM_KEYDOWN, VK_Q}, {WM_CHAR, 'q'}, {WM_COMMAND, Command(7)}}},
        {"text that follows no press",
         {{SDL_SCANCODE_P, KMOD_NONE, "", "q"}},
         {{WM_COMMAND, Command(7)}, {WM_CHAR, 'q'}}},
        {"extra modifier", {{SDL_SCANCODE_P, KMOD_LSHIFT, "P"}}, {{WM_KEYDOWN, VK_P}, {WM_CHAR, 'P'}}},
        {"missing modifier", {{SDL_SCANCODE_1, KMOD_NONE, "1"}}, {{WM_KEYDOWN, VK_0 + 1}, {WM_CHAR, '1'}}},
        {"other modifier",
         {{SDL_SCANCODE_S, KMOD_LCTRL | KMOD_LSHIFT, ""}},
         {{WM_KEYDOWN, VK_S}, {WM_CHAR, 0x13}}},
        {"alt instead of control",
         {{SDL_SCANCODE_S, KMOD_LALT, ""}},
         {{WM_SYSKEYDOWN, VK_S}, {WM_SYSCHAR, 's'}}},
        {"key not in the table", {{SDL_SCANCODE_Q, KMOD_NONE, "q"}}, {{WM_KEYDOWN, VK_Q}, {WM_CHAR, 'q'}}},
    };
    const AcceleratorHandle table =
        CreateAcceleratorTable(kAccelerators, static_cast<int>(std::size(kAccelerators)));
    ASSERT_NE(table, nullptr);
    // The one table serves every case, while each case gets a fresh RecordingWindow.
    for (const AcceleratorCase& c : cases) {
        RecordingWindow window;
        for (const Press& press : c.presses) PushPress(window.sdlId(), press);
        DrainWithAccelerators(window.handle(), table);
        EXPECT_EQ(KeysCharactersAndCommands(), c.seen) << c.name;
    }
    EXPECT_TRUE(DestroyAcceleratorTable(table));
}

TEST(AcceleratorTableTest, OnlyLiveTablesAndWindowsTakeKeys) {
    RecordingWindow window;
    // An lParam of 1 is a repeat count of one on a fresh press.
    const Message press{window.handle(), WM_KEYDOWN, VK_P, 1, 0};
    EXPECT_EQ(CreateAcceleratorTable(nullptr, 1), nullptr);
    EXPECT_EQ(CreateAcceleratorTable(kAccelerators, 0), nullptr);
    EXPECT_FALSE(TranslateAccelerator(window.handle(), nullptr, press));

    // With a count of 1 only the first entry, P for command 7, is in the table.
    const AcceleratorHandle table = CreateAcceleratorTable(kAccelerators, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(TranslateAccelerator(nullptr, table, press));
    // A release, with the previous-state and transition bits set, is not taken even for a key in
    // the table.
    const Message release{window.handle(), WM_KEYUP, VK_P, kKeyWasDownBit | kKeyReleasedBit, 0};
    EXPECT_FALSE(TranslateAccelerator(window.handle(), table, release));
    EXPECT_TRUE(TranslateAccelerator(window.handle(), table, press));

    EXPECT_TRUE(DestroyAcceleratorTable(table));
    // A second destroy fails, and the dead handle no longer translates.
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(TranslateAccelerator(window.handle(), table, press));
}

}  // namespace
}  // namespace plat
