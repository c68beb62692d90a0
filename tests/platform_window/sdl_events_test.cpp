/*
 * Pushes SDL events into SDL's queue and checks the window messages they become when the thread
 * looks at its queue. Focus, minimise and restore events are sent to the procedure as activation
 * and size messages. A window close and a termination signal are posted as SC_CLOSE. Keys carry
 * scan codes and flags, text arrives as Shift JIS bytes, and mouse input carries positions and
 * wheel deltas. A run of dropped files becomes one WM_DROPFILES. Signal cases run in a child
 * process through EXPECT_EXIT.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/dropped_files.h"
#include "platform_window/window_test_support.h"

namespace plat {
namespace {

using testing::Log;
using testing::Received;
using testing::RecordingWindow;

// Paint messages are dropped so the comparison sees only the messages the events caused.
std::vector<std::uint32_t> MessagesOf(const std::vector<Received>& received) {
    std::vector<std::uint32_t> messages;
    for (const Received& r : received) {
        if (r.message != WM_PAINT) messages.push_back(r.message);
    }
    return messages;
}

// The event names the window by its SDL id, and the message side finds the matching window from
// that id.
void PushWindowEvent(std::uint32_t windowId, std::uint8_t event) {
    SDL_Event sdl{};
    sdl.type = SDL_WINDOWEVENT;
    sdl.window.event = event;
    sdl.window.windowID = windowId;
    SDL_PushEvent(&sdl);
}

struct WindowEventCase {
    const char* name;
    std::vector<std::uint8_t> events;
    std::vector<std::uint32_t> messages;
    bool minimised;
};

TEST(SdlEventsTest, WindowEventsBecomeSentActivationAndSizeMessages) {
    const WindowEventCase cases[] = {
        {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, {WM_ACTIVATE, WM_ACTIVATEAPP}, false},
        {"focus back",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {WM_ACTIVATE, WM_ACTIVATEAPP, WM_ACTIVATEAPP, WM_ACTIVATE},
         false},
        {"focus kept", {SDL_WINDOWEVENT_FOCUS_GAINED}, {}, false},
        {"minimise", {SDL_WINDOWEVENT_MINIMIZED}, {WM_SIZE, WM_ACTIVATE, WM_ACTIVATEAPP}, true},
        {"restore",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         {WM_SIZE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SIZE, WM_ACTIVATEAPP, WM_ACTIVATE},
         false},
    };
    for (const WindowEventCase& c : cases) {
        RecordingWindow window;
        for (std::uint8_t event : c.events) PushWindowEvent(window.sdlId(), event);
        // Sent messages reach the procedure inside the peek, with nothing left in the queue.
        Message message{};
        // The Keep peek turns the pushed events into sent messages. The loop goes on only while a
        // paint message is first in the queue, dispatching it, and it stops on an empty queue or
        // any other message.
        while (PeekMessage(&message, PeekScope::AnyWindow, nullptr, PeekAction::Keep) &&
               message.message == WM_PAINT) {
            DispatchMessage(message);
        }
        EXPECT_EQ(CountQueuedMessages(), 0u) << c.name;
        EXPECT_EQ(MessagesOf(Log()), c.messages) << c.name;
        EXPECT_EQ(IsIconic(window.handle()), c.minimised) << c.name;
    }
}

TEST(SdlEventsTest, MinimisingSendsSizeThenAMinimisedDeactivation) {
    RecordingWindow window;
    PushWindowEvent(window.sdlId(), SDL_WINDOWEVENT_MINIMIZED);
    RecordingWindow::Drain();
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[0].message, WM_SIZE);
    // Minimising sends WM_SIZE with SIZE_MINIMIZED before the deactivation. The deactivation has
    // WA_INACTIVE in its low word and a nonzero high word.
    EXPECT_EQ(Log()[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(Log()[1].message, WM_ACTIVATE);
    EXPECT_EQ(LowWord(Log()[1].wParam), WA_INACTIVE);
    EXPECT_NE(HighWord(Log()[1].wParam), 0u);
}

TEST(SdlEventsTest, CloseIsPostedAsTheSystemCommand) {
    RecordingWindow window;
    PushWindowEvent(window.sdlId(), SDL_WINDOWEVENT_CLOSE);
    Message message{};
    // The close request is posted, not sent, so a removing peek finds it in the queue as
    // WM_SYSCOMMAND with SC_CLOSE.
    ASSERT_TRUE(PeekMessage(&message, PeekScope::AnyWindow, nullptr, PeekAction::Remove));
    EXPECT_EQ(message.message, WM_SYSCOMMAND);
    EXPECT_EQ(message.wParam, SC_CLOSE);
}

// Each signal in turn, raised while a window of its own is open and taken by the next look at the queue:
// how many close commands the windows received, or -1 when a window outlived its request.
int CloseCommandsForEachSignal() {
    int commands = 0;
    // SIGTERM comes again after SIGINT to check that handling still works after the first request.
    // The expected total of 3 is one close command per signal.
    for (const int signal : {SIGTERM, SIGINT, SIGTERM}) {
        RecordingWindow window;
        raise(signal);
        RecordingWindow::Drain();
        for (const Received& r : Log())
            commands += r.message == WM_SYSCOMMAND && r.wParam == SC_CLOSE ? 1 : 0;
        // The drain must have closed and destroyed the window. A window still alive ends the count
        // with -1.
        if (IsWindow(window.handle())) return -1;
    }
    return commands;
}

// The signals run in a child process: a signal that is not caught ends it instead of the test program.
TEST(SdlEventsTest, TerminationSignalsAreCloseRequestsToTheWindows) {
    // The death test's child exits with the count itself, so any total other than 3, or -1, fails
    // the exit-code check.
    EXPECT_EXIT(std::_Exit(CloseCommandsForEachSignal()), ::testing::ExitedWithCode(3), "");
}

TEST(SdlEventsTest, ASecondSignalBeforeTheQueueIsReadEndsTheProcess) {
    // Two SIGTERMs arrive before the queue is read, and the process is then killed by SIGTERM. It
    // does not reach its own _Exit(0).
    EXPECT_EXIT(
        {
            RecordingWindow window;
            raise(SIGTERM);
            raise(SIGTERM);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

struct KeyCase {
    SDL_Scancode scancode;
    std::uint16_t mod;
    std::uint32_t type;
    std::uint32_t message;
    WPARAM virtualKey;
    int scanCode;
    bool extended;
};

// Bits 16 to 23 of lParam hold the scan code. Keypad Enter and Left set the extended bit, a key-up
// sets the released bit, and Enter with left Alt becomes WM_SYSKEYDOWN.
TEST(SdlEventsTest, KeysBecomeKeyMessagesWithScanCodes) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_RETURN, KMOD_NONE, SDL_KEYDOWN, WM_KEYDOWN, VK_RETURN, 0x1C, false},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, SDL_KEYDOWN, WM_KEYDOWN, VK_RETURN, 0x1C, true},
        {SDL_SCANCODE_LEFT, KMOD_NONE, SDL_KEYDOWN, WM_KEYDOWN, VK_LEFT, 0x4B, true},
        {SDL_SCANCODE_SPACE, KMOD_NONE, SDL_KEYUP, WM_KEYUP, VK_SPACE, 0x39, false},
        {SDL_SCANCODE_RETURN, KMOD_LALT, SDL_KEYDOWN, WM_SYSKEYDOWN, VK_RETURN, 0x1C, false},
    };
    for (const KeyCase& c : cases) {
        RecordingWindow window;
        SDL_Event sdl{};
        sdl.type = c.type;
        sdl.key.windowID = window.sdlId();
        sdl.key.keysym.scancode = c.scancode;
        sdl.key.keysym.mod = c.mod;
        SDL_PushEvent(&sdl);
        Message message{};
        ASSERT_TRUE(PeekMessage(&message, PeekScope::AnyWindow, nullptr, PeekAction::Remove));
        EXPECT_EQ(message.message, c.message);
        EXPECT_EQ(message.wParam, c.virtualKey);
        EXPECT_EQ((message.lParam >> 16) & 0xFF, c.scanCode);
        EXPECT_EQ((message.lParam & kKeyExtendedBit) != 0, c.extended);
        EXPECT_EQ((message.lParam & kKeyReleasedBit) != 0, c.type == SDL_KEYUP);
    }
}

TEST(SdlEventsTest, TextArrivesAsShiftJisCharacterBytes) {
    RecordingWindow window;
    SDL_Event sdl{};
    sdl.type = SDL_TEXTINPUT;
    sdl.text.windowID = window.sdlId();
    std::strcpy(sdl.text.text, "A\xE3\x81\x82");  // "A" and HIRAGANA A in UTF-8
    SDL_PushEvent(&sdl);
    // Each byte of the converted text is its own WM_CHAR. "A" stays one byte, and the second
    // character becomes the two bytes 0x82 and 0xA0.
    RecordingWindow::Drain();
    std::vector<WPARAM> characters;
    for (const Received& r : Log()) {
        if (r.message == WM_CHAR) characters.push_back(r.wParam);
    }
    EXPECT_EQ(characters, (std::vector<WPARAM>{'A', 0x82, 0xA0}));
}

TEST(SdlEventsTest, MouseButtonsAndWheelCarryPositionAndDelta) {
    RecordingWindow window;
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = window.sdlId();
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 12;
    button.button.y = 34;
    SDL_PushEvent(&button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = window.sdlId();
    wheel.wheel.y = -2;
    SDL_PushEvent(&wheel);

    Message message{};
    // Events come out in the order they were pushed. The button's client x and y are the signed
    // low and high words of lParam.
    ASSERT_TRUE(PeekMessage(&message, PeekScope::AnyWindow, nullptr, PeekAction::Remove));
    EXPECT_EQ(message.message, WM_RBUTTONDOWN);
    EXPECT_EQ(SignedLowWord(message.lParam), 12);
    EXPECT_EQ(SignedHighWord(message.lParam), 34);
    ASSERT_TRUE(PeekMessage(&message, PeekScope::AnyWindow, nullptr, PeekAction::Remove));
    EXPECT_EQ(message.message, WM_MOUSEWHEEL);
    // A wheel step of -2 becomes -2 times kWheelDelta in the signed high word of wParam.
    EXPECT_EQ(static_cast<std::int16_t>(HighWord(message.wParam)), -2 * kWheelDelta);
}

// Every message is still recorded, but the hit test is answered with HTCAPTION, so the cursor
// request can be seen carrying that answer.
LRESULT HitCaptionProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = testing::RecordingProc(window, message, wParam, lParam);
    return message == WM_NCHITTEST ? HTCAPTION : result;
}

// The window at (100, 50) is asked at the cursor's screen position, then told the answer with the
// cursor request, before the move itself arrives at the client position.
TEST(SdlEventsTest, MouseMoveAsksTheHitTestAndSetsTheCursorFirst) {
    RecordingWindow window;
    SetWindowProc(window.handle(), HitCaptionProc);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window.sdlId();
    motion.motion.x = 7;
    motion.motion.y = 9;
    SDL_PushEvent(&motion);
    RecordingWindow::Drain();
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0].message, WM_NCHITTEST);
    // The hit test gets screen coordinates: 100 + 7 = 107 and 50 + 9 = 59.
    EXPECT_EQ(SignedLowWord(Log()[0].lParam), 107);
    EXPECT_EQ(SignedHighWord(Log()[0].lParam), 59);
    EXPECT_EQ(Log()[1].message, WM_SETCURSOR);
    // WM_SETCURSOR names the window in wParam. Its lParam carries the hit-test answer in the low
    // word and the mouse message that caused it in the high word.
    EXPECT_EQ(Log()[1].wParam, reinterpret_cast<WPARAM>(window.handle()));
    EXPECT_EQ(static_cast<LRESULT>(LowWord(static_cast<WPARAM>(Log()[1].lParam))), HTCAPTION);
    EXPECT_EQ(HighWord(static_cast<WPARAM>(Log()[1].lParam)), WM_MOUSEMOVE);
    EXPECT_EQ(Log()[2].message, WM_MOUSEMOVE);
    EXPECT_EQ(SignedLowWord(Log()[2].lParam), 7);
    EXPECT_EQ(SignedHighWord(Log()[2].lParam), 9);
}

void PushDrop(std::uint32_t type, std::uint32_t windowId, const char* file) {
    SDL_Event sdl{};
    sdl.type = type;
    sdl.drop.windowID = windowId;
    // The event gets its own heap copy of the name, made with SDL's allocator. Begin and complete
    // events carry no name.
    sdl.drop.file = file == nullptr ? nullptr : SDL_strdup(file);
    SDL_PushEvent(&sdl);
}

TEST(SdlEventsTest, DroppedFilesArriveAsOneDrop) {
    RecordingWindow window;
    PushDrop(SDL_DROPBEGIN, window.sdlId(), nullptr);
    PushDrop(SDL_DROPFILE, window.sdlId(), "/tmp/a b.png");
    PushDrop(SDL_DROPFILE, window.sdlId(), "/tmp/\xE3\x81\x82.txt");
    PushDrop(SDL_DROPCOMPLETE, window.sdlId(), nullptr);
    Message message{};
    // The begin event, the two file events and the complete event are combined into a single
    // queued WM_DROPFILES.
    ASSERT_TRUE(PeekMessage(&message, PeekScope::AnyWindow, nullptr, PeekAction::Remove));
    ASSERT_EQ(message.message, WM_DROPFILES);
    const DropHandle drop = DropFromWParam(message.wParam);
    ASSERT_EQ(CountDroppedFiles(drop), 2u);
    EXPECT_STREQ(DroppedFileName(drop, 0), "/tmp/a b.png");
    EXPECT_STREQ(DroppedFileName(drop, 1), "/tmp/\xE3\x81\x82.txt");  // host path bytes, unconverted
    // Names are indexed from 0 in drop order. An index past the count returns nullptr.
    EXPECT_EQ(DroppedFileName(drop, 2), nullptr);
    FinishDrop(drop);
}

}  // namespace
}  // namespace plat
