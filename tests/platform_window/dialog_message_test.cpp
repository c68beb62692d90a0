/*
 * Checks that a modeless dialog, handed to IsDialogMessage ahead of translation and dispatch,
 * takes the messages meant for it and turns Enter, keypad Enter and Escape into its OK and Cancel
 * commands. Messages for other windows and for the thread pass on to the rest of the loop.
 * DrainThroughDialog is that loop. It empties the queue through the dialog first and counts what
 * the rest of the program would get, so zero means the dialog took everything. Key presses are
 * pushed as SDL events, and the support log shows what the procedures received.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/os/thread.h"
#include "platform/window/dialog_message.h"
#include "platform_window/window_test_support.h"

namespace plat {
namespace {

using testing::KeysCharactersAndCommands;
using testing::Log;
using testing::PushKeyPress;
using testing::RecordingWindow;
using testing::Seen;

// The loop of a program with a modeless dialog, which takes its messages first; the others are counted.
int DrainThroughDialog(WindowHandle dialog) {
    // Only messages that the dialog turned down are counted, and each is then handled as the
    // program's own loop would handle it.
    int others = 0;
    Message message{};
    while (PeekMessage(&message, PeekScope::AnyWindow, nullptr, PeekAction::Remove)) {
        // A taken message is skipped, so it is never translated or dispatched a second time.
        if (IsDialogMessage(dialog, message)) continue;
        // WM_PAINT is not counted, so paint messages cannot change the totals the tests compare.
        if (message.message != WM_PAINT) ++others;
        // Translation queues any character made by the key, and a later pass of this loop reads
        // that character from the queue, again through the dialog first.
        TranslateMessage(message);
        DispatchMessage(message);
    }
    return others;
}

struct DialogKeyCase {
    const char* name;
    SDL_Scancode scancode;
    std::uint16_t modifiers;
    const char* text;
    std::vector<Seen> seen;
};

// Enter and Escape become WM_COMMAND with IDOK or IDCANCEL. A plain letter reaches the dialog as a
// key and a character. Alt with Enter stays a system key and character and presses no button.
TEST(DialogMessageTest, EnterAndEscapeInTheDialogAreItsButtons) {
    const DialogKeyCase cases[] = {
        {"enter", SDL_SCANCODE_RETURN, KMOD_NONE, "", {{WM_COMMAND, IDOK}}},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, "", {{WM_COMMAND, IDOK}}},
        {"escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, "", {{WM_COMMAND, IDCANCEL}}},
        {"typing key", SDL_SCANCODE_A, KMOD_NONE, "a", {{WM_KEYDOWN, VK_A}, {WM_CHAR, 'a'}}},
        {"alt and enter",
         SDL_SCANCODE_RETURN,
         KMOD_LALT,
         "",
         {{WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSCHAR, '\r'}}},
    };
    for (const DialogKeyCase& c : cases) {
        // Each case gets a new dialog, and its key goes to that dialog's own SDL window.
        RecordingWindow dialog;
        PushKeyPress(dialog.sdlId(), c.scancode, c.modifiers, c.text);
        // Zero means the dialog accepted every message the press produced, including the typed
        // character in the letter case.
        EXPECT_EQ(DrainThroughDialog(dialog.handle()), 0) << c.name;
        EXPECT_EQ(KeysCharactersAndCommands(), c.seen) << c.name;
    }
}

TEST(DialogMessageTest, TheDialogTakesOnlyItsOwnMessages) {
    constexpr std::uint32_t kNote = WM_USER + 3;
    RecordingWindow main;
    RecordingWindow dialog;
    // Note 1 goes to the dialog and is taken. Note 2 on the main window, note 3 on the thread and
    // the Escape on the main window all pass the dialog by.
    ASSERT_TRUE(PostMessage(dialog.handle(), kNote, 1, 0));
    ASSERT_TRUE(PostMessage(main.handle(), kNote, 2, 0));
    ASSERT_TRUE(PostThreadMessage(CurrentThreadId(), kNote, 3, 0));
    PushKeyPress(main.sdlId(), SDL_SCANCODE_ESCAPE, KMOD_NONE);

    // These are notes 2 and 3, the WM_KEYDOWN for Escape and the WM_CHAR 0x1B that translation
    // queues for it.
    EXPECT_EQ(DrainThroughDialog(dialog.handle()), 4);  // two notes, the key and its character
    std::vector<WPARAM> notes;
    for (const testing::Received& r : Log()) {
        if (r.message == kNote) notes.push_back(r.wParam);
    }
    EXPECT_EQ(notes, (std::vector<WPARAM>{1, 2}));  // the thread's message reaches no procedure
    // Escape pressed on another window stays a plain key; it does not become the dialog's Cancel.
    EXPECT_EQ(KeysCharactersAndCommands(), (std::vector<Seen>{{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 0x1B}}));
}

TEST(DialogMessageTest, AGoneDialogTakesNothing) {
    RecordingWindow dialog;
    const Message note{dialog.handle(), WM_USER, 0, 0, 0};
    // A null dialog takes nothing. A destroyed dialog also takes nothing, even a message still
    // addressed to its old handle.
    EXPECT_FALSE(IsDialogMessage(nullptr, note));
    ASSERT_TRUE(DestroyWindow(dialog.handle()));
    EXPECT_FALSE(IsDialogMessage(dialog.handle(), note));
}

}  // namespace
}  // namespace plat
