// Messages: one FIFO queue per thread. Posting appends; sending runs the window procedure at once on the
// window's thread (a send from another thread waits until that thread next looks at its queue). Looking
// at the queue of the main thread first turns waiting SDL events into messages; timers and paint requests
// are delivered only when no posted message waits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window/messages.h"

namespace plat {

enum class PeekScope {
    AnyWindow,   // messages of every window of the thread and those posted to the thread
    ThreadOnly,  // only those posted to the thread (no window)
    OneWindow,   // only those of the given window
};

enum class PeekAction { Keep, Remove };

// WM_QUIT matches every scope.
bool PeekMessage(Message* out, PeekScope scope, WindowHandle window, PeekAction action);
// False when the window does not exist.
bool PostMessage(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
bool PostThreadMessage(std::uint32_t threadId, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT with the code to the calling thread.
void PostQuitMessage(int exitCode);
// 0 when the window does not exist.
LRESULT SendMessage(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Runs the window procedure of the message's window (or the timer's callback); 0 for a message without
// a live window.
LRESULT DispatchMessage(const Message& message);
// Turns a key press into the character messages the system makes of it (Enter, Tab, Backspace, Escape,
// Ctrl with a letter, and Alt with a key as WM_SYSCHAR); printable text arrives as WM_CHAR by itself.
// True when a character message was queued.
bool TranslateMessage(const Message& message);
// What the system does with a message the window procedure leaves alone: WM_CLOSE destroys the window,
// WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE, Alt+F4 asks to close, WM_PAINT validates, WM_SETCURSOR shows the
// arrow.
LRESULT DefWindowProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam);

// Messages waiting in the calling thread's queue.
std::size_t CountQueuedMessages();

}  // namespace plat
