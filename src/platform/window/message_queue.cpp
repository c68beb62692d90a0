/*
 * Keeps per-thread message queues in the shared window system, each with posted messages and
 * pending cross-thread sends, all under one mutex. PeekMessage runs waiting sends first, then
 * turns SDL events into messages on the video thread, then looks at posted messages, then due
 * timers, then windows needing paint. A send to another thread's window puts a pointer to the
 * sender's stack record in the owner's sent queue and blocks until the owner's next peek runs the
 * procedure and sets done. TranslateMessage puts the character it makes at the front of the queue,
 * so the character comes right after its key.
 */
#include "platform/window/message_queue.h"

#include <SDL.h>

#include <algorithm>

#include "platform/os/clock.h"
#include "platform/os/thread.h"
#include "platform/window/cursor.h"
#include "platform/window/key_modifiers.h"
#include "platform/window/window.h"
#include "platform/window/window_system.h"

namespace plat {

using detail::System;

namespace {

// Example: Ctrl with VK_A + 2 gives 1 + 2 = 3, and Ctrl with VK_A + 25 gives 26.
constexpr int kControlCodeBase = 1;  // Ctrl+A

bool Matches(const Message& message, PeekScope scope, WindowHandle window) {
    // WM_QUIT gets past every filter, so a loop that peeks one window still sees it.
    if (message.message == WM_QUIT) return true;
    switch (scope) {
        case PeekScope::AnyWindow:
            return true;
        case PeekScope::ThreadOnly:
            return message.window == nullptr;
        case PeekScope::OneWindow:
            return message.window == window;
    }
    return false;
}

// Runs the sends other threads addressed to this thread's windows.
void DeliverSentMessages(std::uint32_t self) {
    // The lock is dropped before the procedure runs, so the procedure can post or send, both of
    // which take the same mutex. A send whose window is gone completes with 0. notify_all wakes
    // every waiting sender, and each one goes back to sleep until its own done is set.
    detail::WindowSystem& system = System();
    for (;;) {
        detail::SentMessage* sent = nullptr;
        WindowProc proc = nullptr;
        {
            std::lock_guard lock(system.mutex);
            std::deque<detail::SentMessage*>& queue = system.queues[self].sent;
            if (queue.empty()) return;
            sent = queue.front();
            queue.pop_front();
            auto window = system.windows.find(sent->message.window);
            if (window != system.windows.end()) proc = window->second->proc;
        }
        const Message& message = sent->message;
        const LRESULT result =
            proc == nullptr ? 0 : proc(message.window, message.message, message.wParam, message.lParam);
        std::lock_guard lock(system.mutex);
        sent->result = result;
        sent->done = true;
        system.sentDone.notify_all();
    }
}

bool TakePostedMessage(std::uint32_t self, PeekScope scope, WindowHandle window, bool remove, Message* out) {
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    std::deque<Message>& posted = system.queues[self].posted;
    // Takes the first matching message in FIFO order, which need not be the front. With Keep, it
    // stays in place.
    auto found = std::find_if(posted.begin(), posted.end(),
                              [&](const Message& message) { return Matches(message, scope, window); });
    if (found == posted.end()) return false;
    *out = *found;
    if (remove) posted.erase(found);
    return true;
}

// A visible window of this thread that needs painting, as a WM_PAINT (left waiting until it is validated).
bool TakePaintRequest(std::uint32_t self, WindowHandle onlyWindow, Message* out) {
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    // Windows are tried in creation order. The WM_PAINT is made fresh and never queued, so it
    // comes back on every peek until the window is validated.
    for (WindowHandle handle : system.creationOrder) {
        const detail::WindowRecord& record = *system.windows.at(handle);
        if (record.ownerThread != self || !record.needsPaint || !record.visible || record.minimized) continue;
        if (onlyWindow != nullptr && onlyWindow != handle) continue;
        *out = Message{handle, WM_PAINT, 0, 0, TickMilliseconds()};
        return true;
    }
    return false;
}

// Returns 0 when the key makes no character. Ctrl outranks Alt for letters: Ctrl+Alt+B gives 2,
// Alt+Shift+B gives 'B', Alt+B gives 'b'. A plain letter gives 0, since its text arrives
// separately. With Alt, a digit key's code is its own character, because VK_0..VK_0+9 are
// '0'..'9'.
int CharacterOfKey(WPARAM virtualKey, LPARAM lParam) {
    const bool control = (lParam & kKeyControlDownBit) != 0;
    const bool shift = (lParam & kKeyShiftDownBit) != 0;
    switch (virtualKey) {
        case VK_RETURN:
            return control ? '\n' : '\r';
        case VK_BACK:
            return '\b';
        case VK_TAB:
            return '\t';
        case VK_ESCAPE:
            return 0x1B;
        default:
            break;
    }
    if (virtualKey >= VK_A && virtualKey < VK_A + 26) {
        const int offset = static_cast<int>(virtualKey - VK_A);
        if (control) return kControlCodeBase + offset;
        if ((lParam & kKeyAltDownBit) != 0) return (shift ? 'A' : 'a') + offset;
    }
    if ((lParam & kKeyAltDownBit) != 0 && virtualKey >= VK_0 && virtualKey <= VK_0 + 9) {
        return static_cast<int>(virtualKey);
    }
    return 0;
}

}  // namespace

namespace detail {

bool PostToQueue(std::uint32_t threadId, const Message& message, bool atFront) {
    WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    // operator[] creates the queue of a thread not seen before, so a post reaches a thread that
    // has never peeked.
    std::deque<Message>& posted = system.queues[threadId].posted;
    if (atFront) {
        posted.push_front(message);
    } else {
        posted.push_back(message);
    }
    return true;
}

void DropTextOfKeyPress(std::uint32_t threadId, std::uint32_t keyPress) {
    // Most messages have keyPress 0, so 0 must not match or all of them would be dropped.
    if (keyPress == 0) return;
    WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    std::erase_if(system.queues[threadId].posted, [keyPress](const Message& message) {
        return message.message == WM_CHAR && message.keyPress == keyPress;
    });
}

}  // namespace detail

bool PeekMessage(Message* out, PeekScope scope, WindowHandle window, PeekAction action) {
    if (out == nullptr) return false;
    const std::uint32_t self = CurrentThreadId();
    const bool remove = action == PeekAction::Remove;
    // Sends run before anything is taken, so a blocked sender is released even when the queue is
    // empty.
    DeliverSentMessages(self);
    if (detail::IsVideoThread()) detail::PumpSdlEvents();
    if (TakePostedMessage(self, scope, window, remove, out)) return true;
    // Thread-only scope stops at the posted queue and never yields a timer or a paint.
    if (scope == PeekScope::ThreadOnly) return false;
    WindowHandle onlyWindow = scope == PeekScope::OneWindow ? window : nullptr;
    if (scope == PeekScope::OneWindow && window == nullptr) return false;
    if (detail::TakeDueTimer(self, onlyWindow, remove, out)) return true;
    return TakePaintRequest(self, onlyWindow, out);
}

bool PostMessage(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    const Message posted{window, message, wParam, lParam, TickMilliseconds()};
    // A null window posts to the calling thread itself.
    if (window == nullptr) return detail::PostToQueue(CurrentThreadId(), posted, false);
    std::uint32_t owner = 0;
    {
        detail::WindowSystem& system = System();
        std::lock_guard lock(system.mutex);
        auto found = system.windows.find(window);
        if (found == system.windows.end()) return false;
        // The owner is read under the lock, and the lock is released before PostToQueue, which
        // locks the same non-recursive mutex.
        owner = found->second->ownerThread;
    }
    return detail::PostToQueue(owner, posted, false);
}

bool PostThreadMessage(std::uint32_t threadId, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Thread ID 0 is refused.
    if (threadId == 0) return false;
    return detail::PostToQueue(threadId, Message{nullptr, message, wParam, lParam, TickMilliseconds()},
                               false);
}

void PostQuitMessage(int exitCode) {
    detail::PostToQueue(CurrentThreadId(),
                        Message{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, TickMilliseconds()},
                        false);
}

LRESULT SendMessage(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    detail::WindowSystem& system = System();
    WindowProc proc = nullptr;
    std::uint32_t owner = 0;
    {
        std::lock_guard lock(system.mutex);
        auto found = system.windows.find(window);
        if (found == system.windows.end()) return 0;
        proc = found->second->proc;
        owner = found->second->ownerThread;
    }
    // On the owner's own thread, the procedure runs directly and no queue is touched.
    if (owner == CurrentThreadId()) return proc(window, message, wParam, lParam);

    // Lives on this stack. The wait below keeps it alive until the owner has written the result.
    detail::SentMessage sent{Message{window, message, wParam, lParam, TickMilliseconds()}};
    std::unique_lock lock(system.mutex);
    system.queues[owner].sent.push_back(&sent);
    system.sentDone.wait(lock, [&sent] { return sent.done; });
    return sent.result;
}

LRESULT DispatchMessage(const Message& message) {
    // A WM_TIMER with a non-zero lParam carries the timer's callback. The callback gets the
    // current tick, not the message's time.
    if (message.message == WM_TIMER && message.lParam != 0) {
        reinterpret_cast<TimerProc>(message.lParam)(message.window, WM_TIMER, message.wParam,
                                                    TickMilliseconds());
        return 0;
    }
    WindowProc proc = nullptr;
    {
        detail::WindowSystem& system = System();
        std::lock_guard lock(system.mutex);
        auto found = system.windows.find(message.window);
        if (found == system.windows.end()) return 0;
        proc = found->second->proc;
    }
    return proc(message.window, message.message, message.wParam, message.lParam);
}

bool TranslateMessage(const Message& message) {
    const bool system = message.message == WM_SYSKEYDOWN;
    if (message.message != WM_KEYDOWN && !system) return false;
    const int character = CharacterOfKey(message.wParam, message.lParam);
    if (character == 0) return false;
    // The key's lParam is copied, so the character keeps the Ctrl, Shift and Alt bits of its key.
    const Message translated{message.window, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(character),
                             message.lParam, message.time};
    // The character is the next message the thread sees, right after its key.
    return detail::PostToQueue(CurrentThreadId(), translated, true);
}

LRESULT DefWindowProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSCOMMAND:
            // Masking the low four bits lets, for example, 0xF061 still read as SC_CLOSE.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    SendMessage(window, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(window, ShowCommand::Minimize);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(window, ShowCommand::Maximize);
                    break;
                case SC_RESTORE:
                    ShowWindow(window, ShowCommand::Restore);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_SYSKEYDOWN:
            // VK_F1 + 3 is F4. The close is posted as SC_CLOSE rather than done at once, so it
            // passes through the window procedure's WM_SYSCOMMAND, then WM_CLOSE.
            if (wParam == VK_F1 + 3 && (lParam & kKeyAltDownBit) != 0)
                PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_PAINT:
            ValidateWindow(window);
            return 0;
        case WM_SETCURSOR:
            SetCursorImage(true);
            return 0;
        case WM_NCHITTEST:
            return HTCLIENT;
        default:
            return 0;
    }
}

std::size_t CountQueuedMessages() {
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    // Counts posted messages only, not pending sends, timers or paints.
    return system.queues[CurrentThreadId()].posted.size();
}

}  // namespace plat
