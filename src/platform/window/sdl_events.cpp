// SDL events become the messages a window procedure expects. Focus, minimise and restore are sent at once
// (the procedure runs inside the peek that found them), as the system sends activation and size changes,
// and so are the hit test and cursor request of a mouse move; input, close requests and drops are posted
// in the order they happened.
#include <SDL.h>

#include <algorithm>

#include "platform/os/clock.h"
#include "platform/os/text_codec.h"
#include "platform/window/close_signals.h"
#include "platform/window/event_listener.h"
#include "platform/window/key_codes.h"
#include "platform/window/key_modifiers.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_system.h"
#include "platform/window/x11_window_loss.h"

namespace plat {

using detail::WindowRecord;

namespace {

// Key presses are numbered so that the text a press typed can be told apart from that of others. Only
// the main thread, which takes SDL's events, counts them.
std::uint32_t g_lastKeyPress = 0;

std::uint32_t NextKeyPress() {
    if (++g_lastKeyPress == 0) ++g_lastKeyPress;  // 0 stands for no press
    return g_lastKeyPress;
}

void Post(const WindowRecord& record, std::uint32_t message, WPARAM wParam, LPARAM lParam,
          std::uint32_t keyPress = 0) {
    detail::PostToQueue(record.ownerThread,
                        Message{record.handle, message, wParam, lParam, TickMilliseconds(), keyPress}, false);
}

// Events name their window by SDL's ID; 0 (as injected events may carry) means the newest window.
WindowRecord* TargetOf(std::uint32_t windowId) {
    return windowId == 0 ? detail::NewestWindowOfThread() : detail::FindWindowBySdlId(windowId);
}

void NotifyListeners(const SDL_Event& event) {
    std::vector<detail::Listener> listeners;
    {
        detail::WindowSystem& system = detail::System();
        std::lock_guard lock(system.mutex);
        listeners = system.listeners;
    }
    for (const detail::Listener& entry : listeners) entry.listener(event, entry.user);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    WindowRecord* record = TargetOf(event.windowID);
    if (record == nullptr) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
            record->visible = true;
            record->needsPaint = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            record->visible = false;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            record->needsPaint = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            detail::ReportGeometry(*record);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            detail::ChangeMinimized(*record, true);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED: {
            // Leaving the minimised state reports the size on its own.
            const bool newlyMaximized = !record->maximized && !record->minimized;
            record->maximized = true;
            detail::ChangeMinimized(*record, false);
            detail::ReportGeometry(*record, newlyMaximized);
            break;
        }
        case SDL_WINDOWEVENT_RESTORED:
            record->maximized = false;
            detail::ChangeMinimized(*record, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            detail::ChangeFocus(*record, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            detail::ChangeFocus(*record, false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Post(*record, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        default:
            break;
    }
}

LPARAM KeyFlags(const SDL_KeyboardEvent& event, const KeyCode& key) {
    LPARAM flags = 1 | (static_cast<LPARAM>(key.scanCode) << 16);
    if (key.extended) flags |= kKeyExtendedBit;
    if ((event.keysym.mod & KMOD_ALT) != 0) flags |= kKeyAltDownBit;
    if ((event.keysym.mod & KMOD_CTRL) != 0) flags |= kKeyControlDownBit;
    if ((event.keysym.mod & KMOD_SHIFT) != 0) flags |= kKeyShiftDownBit;
    if (event.type == SDL_KEYUP) {
        flags |= kKeyWasDownBit | kKeyReleasedBit;
    } else if (event.repeat != 0) {
        flags |= kKeyWasDownBit;
    }
    return flags;
}

// The number of the press when the event was one (and became a message), else 0.
std::uint32_t TranslateKeyEvent(const SDL_KeyboardEvent& event) {
    WindowRecord* record = TargetOf(event.windowID);
    const KeyCode key = LookUpKeyCode(event.keysym.scancode);
    if (record == nullptr || key.virtualKey == 0) return 0;
    // Alt turns key messages into system key messages, and so does F10 alone, which opens a menu.
    const bool system = (event.keysym.mod & KMOD_ALT) != 0 || key.virtualKey == VK_F1 + 9;
    const bool down = event.type == SDL_KEYDOWN;
    const std::uint32_t message =
        system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    const std::uint32_t keyPress = down ? NextKeyPress() : 0;
    Post(*record, message, key.virtualKey, KeyFlags(event, key), keyPress);
    return keyPress;
}

void TranslateTextEvent(const SDL_TextInputEvent& event, std::uint32_t keyPress) {
    WindowRecord* record = TargetOf(event.windowID);
    if (record == nullptr) return;
    // A window of this code page receives a double-byte character as its lead byte and then its trail byte.
    for (char byte : FromUtf8(detail::WindowCodePage(), event.text)) {
        Post(*record, WM_CHAR, static_cast<unsigned char>(byte), 1, keyPress);
    }
}

WPARAM MouseKeyState() {
    const std::uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mod = SDL_GetModState();
    WPARAM state = 0;
    if ((buttons & SDL_BUTTON_LMASK) != 0) state |= MK_LBUTTON;
    if ((buttons & SDL_BUTTON_RMASK) != 0) state |= MK_RBUTTON;
    if ((buttons & SDL_BUTTON_MMASK) != 0) state |= MK_MBUTTON;
    if ((mod & KMOD_SHIFT) != 0) state |= MK_SHIFT;
    if ((mod & KMOD_CTRL) != 0) state |= MK_CONTROL;
    return state;
}

// As the system does when the cursor moves over a window: the window is asked what lies under the cursor
// (WM_NCHITTEST, at screen coordinates) and to set the cursor for it (WM_SETCURSOR), then the move is
// posted. The procedure may have destroyed the window meanwhile.
void TranslateMotion(WindowRecord& record, const SDL_MouseMotionEvent& motion) {
    const WindowHandle window = record.handle;
    int left = 0, top = 0;
    SDL_GetWindowPosition(record.sdl, &left, &top);
    const LRESULT hit = SendMessage(window, WM_NCHITTEST, 0, MakeLong(left + motion.x, top + motion.y));
    SendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                MakeLong(static_cast<int>(hit), static_cast<int>(WM_MOUSEMOVE)));
    if (const WindowRecord* alive = detail::FindWindowRecord(window)) {
        Post(*alive, WM_MOUSEMOVE, MouseKeyState(), MakeLong(motion.x, motion.y));
    }
}

std::uint32_t ButtonMessage(std::uint8_t button, bool down) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case SDL_BUTTON_RIGHT:
            return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case SDL_BUTTON_MIDDLE:
            return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default:
            return WM_NULL;
    }
}

void TranslateMouseButton(const SDL_MouseButtonEvent& event) {
    WindowRecord* record = TargetOf(event.windowID);
    const std::uint32_t message = ButtonMessage(event.button, event.type == SDL_MOUSEBUTTONDOWN);
    if (record == nullptr || message == WM_NULL) return;
    Post(*record, message, MouseKeyState(), MakeLong(event.x, event.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& event) {
    WindowRecord* record = TargetOf(event.windowID);
    if (record == nullptr) return;
    const int sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const LPARAM position = MakeLong(x, y);
    const WPARAM state = MouseKeyState();
    if (event.y != 0) {
        Post(*record, WM_MOUSEWHEEL, state | (static_cast<WPARAM>(MakeLong(0, sign * event.y * kWheelDelta))),
             position);
    }
    if (event.x != 0) {
        Post(*record, WM_MOUSEHWHEEL,
             state | (static_cast<WPARAM>(MakeLong(0, sign * event.x * kWheelDelta))), position);
    }
}

void TranslateDropEvent(const SDL_DropEvent& event) {
    WindowRecord* record = TargetOf(event.windowID);
    if (record == nullptr) {
        SDL_free(event.file);
        return;
    }
    switch (event.type) {
        case SDL_DROPBEGIN:
            record->pendingDrop = std::make_unique<DropRecord>();
            break;
        case SDL_DROPFILE:
            if (!record->pendingDrop) record->pendingDrop = std::make_unique<DropRecord>();
            if (event.file != nullptr) record->pendingDrop->names.emplace_back(event.file);
            break;
        case SDL_DROPCOMPLETE:
            if (record->pendingDrop && !record->pendingDrop->names.empty()) {
                Post(*record, WM_DROPFILES, reinterpret_cast<WPARAM>(record->pendingDrop.release()), 0);
            }
            record->pendingDrop.reset();
            break;
        default:
            break;
    }
    SDL_free(event.file);
}

// A termination signal asks every window of the main thread to close, as their close buttons would;
// false when there is no window to ask.
bool PostCloseRequests() {
    std::vector<const WindowRecord*> targets;
    {
        detail::WindowSystem& system = detail::System();
        std::lock_guard lock(system.mutex);
        for (WindowHandle handle : system.creationOrder) {
            const WindowRecord* record = system.windows.at(handle).get();
            if (record->ownerThread == system.videoThread && !record->destroying) targets.push_back(record);
        }
    }
    for (const WindowRecord* record : targets) Post(*record, WM_SYSCOMMAND, SC_CLOSE, 0);
    return !targets.empty();
}

// A window that another client destroyed cannot stay: it is asked to close, and destroyed when its
// procedure would keep it, so that the program ends as it does after a close.
void CloseLostWindows() {
    for (std::uint32_t sdlId : detail::TakeLostWindows()) {
        const WindowRecord* record = detail::FindWindowBySdlId(sdlId);
        if (record == nullptr || record->destroying) continue;
        const WindowHandle window = record->handle;
        SendMessage(window, WM_CLOSE, 0, 0);
        if (IsWindow(window)) DestroyWindow(window);
    }
}

// The key press the event was, or 0. `precedingPress` is the one the event before was: SDL queues the text
// a press typed right behind the press, as both come from one event of the system, so text that follows a
// press directly is that press's text. Text behind anything else (an input method's) belongs to no press.
std::uint32_t TranslateEvent(const SDL_Event& event, std::uint32_t precedingPress) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return TranslateKeyEvent(event.key);
        case SDL_TEXTINPUT:
            TranslateTextEvent(event.text, precedingPress);
            break;
        case SDL_MOUSEMOTION:
            if (WindowRecord* record = TargetOf(event.motion.windowID))
                TranslateMotion(*record, event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateMouseButton(event.button);
            break;
        case SDL_MOUSEWHEEL:
            TranslateWheel(event.wheel);
            break;
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPCOMPLETE:
            TranslateDropEvent(event.drop);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

namespace detail {

void ChangeFocus(WindowRecord& record, bool focused) {
    if (record.focused == focused) return;
    record.focused = focused;
    const WPARAM minimized = record.minimized ? 1 : 0;
    if (focused) {
        SendMessage(record.handle, WM_ACTIVATEAPP, 1, 0);
        SendMessage(record.handle, WM_ACTIVATE, static_cast<WPARAM>(MakeLong(WA_ACTIVE, minimized)), 0);
    } else {
        SendMessage(record.handle, WM_ACTIVATE, static_cast<WPARAM>(MakeLong(WA_INACTIVE, minimized)), 0);
        SendMessage(record.handle, WM_ACTIVATEAPP, 0, 0);
    }
}

void ChangeMinimized(WindowRecord& record, bool minimized) {
    if (record.minimized == minimized) return;
    const WindowHandle handle = record.handle;
    record.minimized = minimized;
    if (minimized) {
        SendMessage(handle, WM_SIZE, SIZE_MINIMIZED, 0);
        // A minimised window hands the activation on.
        if (WindowRecord* live = FindWindowRecord(handle)) ChangeFocus(*live, false);
        return;
    }
    record.needsPaint = true;
    SendMessage(handle, WM_SIZE, record.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                MakeLong(record.reportedWidth, record.reportedHeight));
    if (WindowRecord* live = FindWindowRecord(handle)) ChangeFocus(*live, true);
}

void ReportGeometry(WindowRecord& record, bool newlyMaximized) {
    const WindowHandle handle = record.handle;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(record.sdl, &x, &y);
    SDL_GetWindowSize(record.sdl, &width, &height);
    const bool moved = x != record.reportedX || y != record.reportedY;
    const bool resized = width != record.reportedWidth || height != record.reportedHeight;
    const bool minimized = record.minimized;
    const WPARAM sizeKind = record.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    record.reportedX = x;
    record.reportedY = y;
    record.reportedWidth = width;
    record.reportedHeight = height;
    if (moved) SendMessage(handle, WM_MOVE, 0, MakeLong(x, y));
    if ((resized || newlyMaximized) && !minimized)
        SendMessage(handle, WM_SIZE, sizeKind, MakeLong(width, height));
}

void PumpSdlEvents() {
    SDL_Event event;
    std::uint32_t precedingPress = 0;
    while (SDL_PollEvent(&event) != 0) {
        NotifyListeners(event);
        precedingPress = TranslateEvent(event, precedingPress);
        detail::NoteDestroyEvent(event);
    }
    CloseLostWindows();
    if (TakeCloseSignal() && PostCloseRequests()) CatchCloseSignals();
}

}  // namespace detail

void AddSdlEventListener(SdlEventListener listener, void* user) {
    detail::WindowSystem& system = detail::System();
    std::lock_guard lock(system.mutex);
    system.listeners.push_back(detail::Listener{listener, user});
}

void RemoveSdlEventListener(SdlEventListener listener, void* user) {
    detail::WindowSystem& system = detail::System();
    std::lock_guard lock(system.mutex);
    std::erase_if(system.listeners, [&](const detail::Listener& entry) {
        return entry.listener == listener && entry.user == user;
    });
}

}  // namespace plat
