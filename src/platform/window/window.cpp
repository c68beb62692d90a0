/*
 * Implements the window calls over SDL2. Each window is a WindowRecord in the shared table of
 * window_system.h, keyed by a handle taken from a counter. A call finds the record, and when it
 * changes anything it first checks that the calling thread owns the window, then forwards to SDL.
 * Win32-style styles are stored on the record and turned into SDL flags or setters. Rectangles
 * given with the frame are converted to SDL's client geometry using the caption frame last
 * measured when a captioned window was shown. Creation adds the record before WM_CREATE is sent;
 * destruction sends WM_DESTROY before the record, its timers and its queued messages are removed.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/os/text_codec.h"
#include "platform/os/thread.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_system.h"
#include "platform/window/x11_window_loss.h"

namespace plat {

using detail::FindWindowRecord;
using detail::System;
using detail::WindowRecord;

namespace {

// Client size used when CreateWindow gets kUseDefault for width or height; unlike a given size, no
// frame is subtracted from it.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Frame thickness in pixels on each side, in the order SDL_GetWindowBordersSize fills them.
struct Borders {
    int top, left, bottom, right;
};

// The frame of a captioned window as the window manager last reported it; 0 until one was measured
// (and for good where no window manager draws frames).
Borders g_captionFrame{};

// A frame applies only when both WS_CAPTION bits are set, since WS_CAPTION spans two bits and a
// style with just one of them counts as frameless. All captioned windows share the one measured
// frame, so before the first captioned window is shown, rectangles pass through unchanged.
Borders FrameOf(std::uint32_t style) {
    if ((style & WS_CAPTION) != WS_CAPTION) return Borders{};
    return g_captionFrame;
}

// Called from ShowWindow when a window becomes visible. A failed query leaves the previous
// measurement in place rather than resetting it to zero.
void MeasureFrame(const WindowRecord& record) {
    if ((record.style & WS_CAPTION) != WS_CAPTION) return;
    Borders measured{};
    if (SDL_GetWindowBordersSize(record.sdl, &measured.top, &measured.left, &measured.bottom,
                                 &measured.right) == 0) {
        g_captionFrame = measured;
    }
}

// The record of a window the calling thread owns; other threads may not change a window.
WindowRecord* OwnedRecord(WindowHandle window) {
    WindowRecord* record = FindWindowRecord(window);
    // A window made on another thread yields null here, so every changing call that uses this
    // returns false or null for it.
    if (record == nullptr || record->ownerThread != CurrentThreadId()) return nullptr;
    return record;
}

// Windows always start hidden; CreateWindow shows them afterwards through ShowWindow, so the
// visible, paint and focus state is set by one path. Example: WS_CAPTION | WS_THICKFRAME gives a
// hidden, bordered, resizable window, while WS_POPUP alone gives a hidden borderless one.
std::uint32_t SdlFlagsFor(std::uint32_t style, std::uint32_t exStyle) {
    std::uint32_t flags = SDL_WINDOW_HIDDEN;
    if ((style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    if ((style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
    if ((exStyle & WS_EX_TOPMOST) != 0) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if ((exStyle & WS_EX_TOOLWINDOW) != 0) flags |= SDL_WINDOW_UTILITY;
    return flags;
}

// The counter is pre-incremented under the lock, so the first handle is 1 and no handle is null.
WindowHandle NewHandle() {
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    return reinterpret_cast<WindowHandle>(++system.lastHandle);
}

// An adopted window has no class to count it or lock its instance.
void AddWindow(std::unique_ptr<WindowRecord> record) {
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    if (!record->adopted) {
        detail::ClassRecord& windowClass = system.classes.at(record->className);
        ++windowClass.windowCount;
        // The first window of a class takes the class's InstanceLock, which IsClassOpenElsewhere
        // looks at; RemoveWindow releases it when the count drops back to zero.
        if (!windowClass.lock->IsHeld()) windowClass.lock->Acquire(record->className);
    }
    // creationOrder keeps windows oldest first, which is the order FindWindowOfClass and
    // GetForegroundWindow search in.
    system.creationOrder.push_back(record->handle);
    system.windows.emplace(record->handle, std::move(record));
}

// Expects the record to be present, as DestroyWindow ensures. Everything runs under the system
// mutex, so a posting thread sees the window and its queued messages disappear together.
void RemoveWindow(WindowHandle window) {
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    auto found = system.windows.find(window);
    // The owner is read before the record is erased, since the queue to purge belongs to the owner
    // thread.
    const std::uint32_t owner = found->second->ownerThread;
    auto windowClass =
        found->second->adopted ? system.classes.end() : system.classes.find(found->second->className);
    // Mirrors AddWindow: the class lock is released only when its last window goes. Adopted
    // windows skip the class entirely.
    if (windowClass != system.classes.end() && --windowClass->second.windowCount == 0) {
        windowClass->second.lock->Release();
    }
    system.windows.erase(found);
    std::erase(system.creationOrder, window);

    std::deque<Message>& posted = system.queues[owner].posted;
    // A WM_DROPFILES message holds a drop in its wParam; FinishDrop is called for each one before
    // the messages are erased, since nobody will receive them afterwards.
    for (const Message& message : posted) {
        if (message.window == window && message.message == WM_DROPFILES)
            FinishDrop(DropFromWParam(message.wParam));
    }
    std::erase_if(posted, [window](const Message& message) { return message.window == window; });
    // Senders still waiting on this window are marked done and dropped from the queue. notify_all
    // then wakes them with whatever result their SentMessage holds.
    for (detail::SentMessage* sent : system.queues[owner].sent) {
        if (sent->message.window == window) sent->done = true;
    }
    std::erase_if(system.queues[owner].sent, [](const detail::SentMessage* sent) { return sent->done; });
    system.sentDone.notify_all();
}

}  // namespace

// Returns false for a null or empty name, a null procedure or a name already registered. A new
// class starts with no windows and an InstanceLock that is acquired only when its first window is
// added.
bool RegisterWindowClass(const char* className, WindowProc proc) {
    if (className == nullptr || className[0] == '\0' || proc == nullptr) return false;
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    if (system.classes.contains(className)) return false;
    detail::ClassRecord& windowClass = system.classes[className];
    windowClass.proc = proc;
    windowClass.lock = std::make_unique<InstanceLock>();
    return true;
}

// A class with any counted window cannot be removed, because AddWindow and RemoveWindow look up
// every non-adopted window's class by name.
bool UnregisterWindowClass(const char* className) {
    if (className == nullptr) return false;
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    auto found = system.classes.find(className);
    if (found == system.classes.end() || found->second.windowCount != 0) return false;
    system.classes.erase(found);
    return true;
}

WindowHandle CreateWindow(const WindowCreateParams& params) {
    if (params.className == nullptr) return nullptr;
    detail::WindowSystem& system = System();
    WindowProc proc = nullptr;
    {
        // The class procedure is copied out and the lock released before the SDL calls and the
        // WM_CREATE send below.
        std::lock_guard lock(system.mutex);
        auto found = system.classes.find(params.className);
        if (found == system.classes.end()) return nullptr;
        proc = found->second.proc;
    }
    // Starts video on first use; creation fails on any thread other than the one that started it.
    if (!detail::AcquireVideo()) return nullptr;

    const Borders frame = FrameOf(params.style);
    // Given sizes include the frame, so the frame is subtracted to get SDL's client size, and the
    // position moves in by the left and top borders. Example with a frame of 30 at the top and 1
    // elsewhere: 800 by 600 at (100, 50) becomes a client of 798 by 569 at (101, 80).
    const int width = params.width == kUseDefault ? kDefaultWidth : params.width - frame.left - frame.right;
    const int height =
        params.height == kUseDefault ? kDefaultHeight : params.height - frame.top - frame.bottom;
    const int x = params.x == kUseDefault ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : params.x + frame.left;
    const int y = params.y == kUseDefault ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : params.y + frame.top;
    const std::string title = ToUtf8(detail::WindowCodePage(), params.title == nullptr ? "" : params.title);
    // Clamped to at least 1, because a frame larger than the given rectangle would otherwise leave
    // a zero or negative size.
    SDL_Window* sdlWindow = SDL_CreateWindow(title.c_str(), x, y, std::max(width, 1), std::max(height, 1),
                                             SdlFlagsFor(params.style, params.exStyle));
    if (sdlWindow == nullptr) return nullptr;
    // Starts the tracking that IsWindowLost reads; DestroyWindow ends it with StopWatching.
    detail::WatchForLoss(sdlWindow);

    auto record = std::make_unique<WindowRecord>();
    // AddWindow makes the window findable only after every field is filled in.
    const WindowHandle handle = NewHandle();
    record->handle = handle;
    record->sdl = sdlWindow;
    record->sdlId = SDL_GetWindowID(sdlWindow);
    record->className = params.className;
    record->proc = proc;
    record->ownerThread = CurrentThreadId();
    // The state bits are stripped and kept as the visible, minimized and maximized flags instead.
    // GetWindowStyle puts them back, and the ShowWindow calls below set them from the requested
    // style.
    record->style = params.style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    record->exStyle = params.exStyle;
    // The starting geometry counts as already reported, so WM_MOVE and WM_SIZE later report only
    // changes from it.
    SDL_GetWindowPosition(sdlWindow, &record->reportedX, &record->reportedY);
    SDL_GetWindowSize(sdlWindow, &record->reportedWidth, &record->reportedHeight);
    AddWindow(std::move(record));

    // The record exists before WM_CREATE, so the procedure can call the layer on its own handle. A
    // result of -1 destroys the window again, WM_DESTROY included.
    if (SendMessage(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // Show comes before Minimize and Maximize, so WS_VISIBLE | WS_MAXIMIZE goes through Show and
    // then Maximize.
    if ((params.style & WS_VISIBLE) != 0) ShowWindow(handle, ShowCommand::Show);
    if ((params.style & WS_MINIMIZE) != 0) ShowWindow(handle, ShowCommand::Minimize);
    if ((params.style & WS_MAXIMIZE) != 0) ShowWindow(handle, ShowCommand::Maximize);
    return handle;
}

WindowHandle AdoptWindow(SDL_Window* window, WindowProc proc) {
    // A window whose SDL id already has a record is rejected, so one SDL window never gets two
    // handles. No WM_CREATE is sent.
    if (window == nullptr || proc == nullptr ||
        detail::FindWindowBySdlId(SDL_GetWindowID(window)) != nullptr || !detail::AcquireVideo()) {
        return nullptr;
    }
    detail::WatchForLoss(window);
    auto record = std::make_unique<WindowRecord>();
    const WindowHandle handle = NewHandle();
    const std::uint32_t flags = SDL_GetWindowFlags(window);
    record->handle = handle;
    record->sdl = window;
    record->sdlId = SDL_GetWindowID(window);
    record->proc = proc;
    record->ownerThread = CurrentThreadId();
    record->adopted = true;
    // The style is inferred from SDL's flags: borderless becomes WS_POPUP, anything else a
    // captioned window with a system menu, and resizable adds WS_THICKFRAME. The show state is
    // read from SDL rather than applied.
    record->style = (flags & SDL_WINDOW_BORDERLESS) != 0 ? WS_POPUP : WS_CAPTION | WS_SYSMENU;
    if ((flags & SDL_WINDOW_RESIZABLE) != 0) record->style |= WS_THICKFRAME;
    record->visible = (flags & SDL_WINDOW_SHOWN) != 0;
    record->minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    record->maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    record->focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    SDL_GetWindowPosition(window, &record->reportedX, &record->reportedY);
    SDL_GetWindowSize(window, &record->reportedWidth, &record->reportedHeight);
    AddWindow(std::move(record));
    return handle;
}

bool DestroyWindow(WindowHandle window) {
    WindowRecord* record = OwnedRecord(window);
    // destroying is set before WM_DESTROY, so a DestroyWindow from inside that handler returns
    // false instead of running the teardown twice.
    if (record == nullptr || record->destroying) return false;
    record->destroying = true;
    SendMessage(window, WM_DESTROY, 0, 0);
    // Copied out because RemoveWindow frees the record.
    SDL_Window* sdlWindow = record->sdl;
    const bool adopted = record->adopted;
    // Order of teardown: WM_DESTROY while the window is intact, then its timers, then the record
    // with its queued and sent messages, and last the SDL window, which is left alone when
    // adopted.
    detail::RemoveTimersOf(window);
    RemoveWindow(window);
    detail::StopWatching(sdlWindow);
    if (!adopted) SDL_DestroyWindow(sdlWindow);
    return true;
}

WindowProc GetWindowProc(WindowHandle window) {
    const WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? nullptr : record->proc;
}

WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
    WindowRecord* record = OwnedRecord(window);
    if (record == nullptr || proc == nullptr) return nullptr;
    // Sends and dispatches read the procedure under the tables' lock.
    std::lock_guard lock(System().mutex);
    const WindowProc replaced = record->proc;
    record->proc = proc;
    return replaced;
}

bool IsWindow(WindowHandle window) {
    return FindWindowRecord(window) != nullptr;
}

WindowHandle FindWindowOfClass(const char* className) {
    if (className == nullptr) return nullptr;
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    // Names are compared as std::string, so the match is exact and case-sensitive, and the oldest
    // window of the class wins.
    for (WindowHandle handle : system.creationOrder) {
        if (system.windows.at(handle)->className == className) return handle;
    }
    return nullptr;
}

bool IsClassOpenElsewhere(const char* className) {
    if (className == nullptr) return false;
    {
        detail::WindowSystem& system = System();
        std::lock_guard lock(system.mutex);
        auto found = system.classes.find(className);
        // Returns false when this process itself holds the class lock; only otherwise is
        // InstanceLock::IsHeldByAnyone asked about other holders.
        if (found != system.classes.end() && found->second.lock->IsHeld()) return false;
    }
    return InstanceLock::IsHeldByAnyone(className);
}

bool SetWindowStyle(WindowHandle window, std::uint32_t style, std::uint32_t exStyle) {
    WindowRecord* record = OwnedRecord(window);
    if (record == nullptr) return false;
    // Only the border, resizable and topmost settings reach the SDL window; WS_EX_TOOLWINDOW
    // changes just the stored exStyle. The state bits are stripped as in CreateWindow, so they
    // neither show nor hide the window.
    record->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    record->exStyle = exStyle;
    SDL_SetWindowBordered(record->sdl, (style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(record->sdl, (style & WS_THICKFRAME) != 0 ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(record->sdl, (exStyle & WS_EX_TOPMOST) != 0 ? SDL_TRUE : SDL_FALSE);
    return true;
}

std::uint32_t GetWindowStyle(WindowHandle window) {
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    // Rebuilds the state bits from the flags, so callers see WS_VISIBLE, WS_MINIMIZE and
    // WS_MAXIMIZE as they are now.
    return record->style | (record->visible ? WS_VISIBLE : 0) | (record->minimized ? WS_MINIMIZE : 0) |
           (record->maximized ? WS_MAXIMIZE : 0);
}

std::uint32_t GetWindowExStyle(WindowHandle window) {
    const WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? 0 : record->exStyle;
}

Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t /*exStyle*/) {
    // Only WS_CAPTION decides the frame. Example with a frame of 30 at the top and 1 elsewhere:
    // client (0, 0, 800, 600) becomes (-1, -30, 801, 601).
    const Borders frame = FrameOf(style);
    return Rect{client.left - frame.left, client.top - frame.top, client.right + frame.right,
                client.bottom + frame.bottom};
}

bool GetWindowRect(WindowHandle window, Rect* screenRect) {
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || screenRect == nullptr) return false;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    SDL_GetWindowSize(record->sdl, &width, &height);
    *screenRect = AdjustWindowRect(Rect{x, y, x + width, y + height}, record->style, record->exStyle);
    return true;
}

bool GetClientRect(WindowHandle window, Rect* clientRect) {
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || clientRect == nullptr) return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(record->sdl, &width, &height);
    *clientRect = Rect{0, 0, width, height};
    return true;
}

bool ClientToScreen(WindowHandle window, Point* point) {
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || point == nullptr) return false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    // Adds the client origin as SDL reports it; the point is changed in place.
    point->x += x;
    point->y += y;
    return true;
}

bool SetWindowPos(WindowHandle window, ZOrder order, int x, int y, int windowWidth, int windowHeight,
                  std::uint32_t flags) {
    WindowRecord* record = OwnedRecord(window);
    if (record == nullptr) return false;
    const Borders frame = FrameOf(record->style);
    // Unchanged values are not sent to the system: a minimised window must stay where it is.
    int left = 0, top = 0, width = 0, height = 0;
    SDL_GetWindowPosition(record->sdl, &left, &top);
    SDL_GetWindowSize(record->sdl, &width, &height);
    // Converts the frame-inclusive rectangle as CreateWindow does, without kUseDefault. Example
    // with a frame of 30 at the top and 1 elsewhere: (0, 0, 802, 631) asks SDL for an 800 by 600
    // client at (1, 30).
    const int newLeft = x + frame.left;
    const int newTop = y + frame.top;
    if ((flags & SWP_NOMOVE) == 0 && (newLeft != left || newTop != top)) {
        SDL_SetWindowPosition(record->sdl, newLeft, newTop);
    }
    const int newWidth = std::max(windowWidth - frame.left - frame.right, 1);
    const int newHeight = std::max(windowHeight - frame.top - frame.bottom, 1);
    if ((flags & SWP_NOSIZE) == 0 && (newWidth != width || newHeight != height)) {
        SDL_SetWindowSize(record->sdl, newWidth, newHeight);
    }
    // Top raises the window only when activation is allowed. Topmost and NotTopmost keep exStyle
    // in step with SDL's always-on-top setting.
    switch (order) {
        case ZOrder::Keep:
            break;
        case ZOrder::Top:
            if ((flags & SWP_NOACTIVATE) == 0) SDL_RaiseWindow(record->sdl);
            break;
        case ZOrder::Topmost:
            record->exStyle |= WS_EX_TOPMOST;
            SDL_SetWindowAlwaysOnTop(record->sdl, SDL_TRUE);
            break;
        case ZOrder::NotTopmost:
            record->exStyle &= ~WS_EX_TOPMOST;
            SDL_SetWindowAlwaysOnTop(record->sdl, SDL_FALSE);
            break;
    }
    if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(window, ShowCommand::Show);
    // Any call without SWP_NOREDRAW marks the window for painting, even when nothing changed.
    if ((flags & SWP_NOREDRAW) == 0) record->needsPaint = true;
    // WM_MOVE and WM_SIZE follow only where the client geometry differs from what was last
    // reported.
    detail::ReportGeometry(*record);
    return true;
}

bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
    // repaint false maps to SWP_NOREDRAW; ZOrder::Keep leaves the stacking alone.
    return SetWindowPos(window, ZOrder::Keep, x, y, width, height, repaint ? 0 : SWP_NOREDRAW);
}

bool ShowWindow(WindowHandle window, ShowCommand command) {
    WindowRecord* record = OwnedRecord(window);
    if (record == nullptr) return false;
    // The record's flags are set at once rather than waiting for SDL's events.
    switch (command) {
        case ShowCommand::Hide:
            SDL_HideWindow(record->sdl);
            record->visible = false;
            break;
        case ShowCommand::Show:
            // Showing a window that is already visible does nothing, so it neither repaints nor
            // re-measures the frame.
            if (!record->visible) {
                SDL_ShowWindow(record->sdl);
                record->visible = true;
                record->needsPaint = true;
                // A newly shown window is the one the user works with, as the system makes it active.
                record->focused = true;
                MeasureFrame(*record);
            }
            break;
        case ShowCommand::Minimize:
            SDL_MinimizeWindow(record->sdl);
            // A minimised window counts as visible; ChangeMinimized sets minimized and sends the
            // messages that go with it.
            record->visible = true;
            detail::ChangeMinimized(*record, true);
            break;
        case ShowCommand::Maximize: {
            // Computed before the flags change: only a window that was neither maximised nor
            // minimised is newly maximised, which makes ReportGeometry send WM_SIZE even when the
            // size stayed the same.
            const bool newlyMaximized = !record->maximized && !record->minimized;
            SDL_ShowWindow(record->sdl);
            SDL_MaximizeWindow(record->sdl);
            record->visible = true;
            record->maximized = true;
            detail::ReportGeometry(*record, newlyMaximized);
            break;
        }
        case ShowCommand::Restore:
            SDL_RestoreWindow(record->sdl);
            // Clears both maximized and minimized; visible is left as it was.
            record->maximized = false;
            detail::ChangeMinimized(*record, false);
            break;
    }
    return true;
}

bool IsWindowVisible(WindowHandle window) {
    const WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && record->visible;
}

bool IsIconic(WindowHandle window) {
    const WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && record->minimized;
}

bool IsZoomed(WindowHandle window) {
    const WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && record->maximized;
}

bool SetForegroundWindow(WindowHandle window) {
    WindowRecord* record = OwnedRecord(window);
    if (record == nullptr) return false;
    // Only raises the window; focused is not set here, and GetForegroundWindow reads it as last
    // reported.
    SDL_RaiseWindow(record->sdl);
    return true;
}

bool BringWindowToTop(WindowHandle window) {
    return SetForegroundWindow(window);
}

WindowHandle GetForegroundWindow() {
    detail::WindowSystem& system = System();
    std::lock_guard lock(system.mutex);
    // Searches oldest first across the windows of every thread and returns the first one flagged
    // focused.
    for (WindowHandle handle : system.creationOrder) {
        if (system.windows.at(handle)->focused) return handle;
    }
    return nullptr;
}

bool SetWindowText(WindowHandle window, const char* text) {
    WindowRecord* record = OwnedRecord(window);
    if (record == nullptr) return false;
    // Converts from the layer's code page to SDL's UTF-8; a null text sets an empty title.
    const std::string utf8 = ToUtf8(detail::WindowCodePage(), text == nullptr ? "" : text);
    SDL_SetWindowTitle(record->sdl, utf8.c_str());
    return true;
}

bool GetWindowText(WindowHandle window, char* out, int outBytes) {
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || out == nullptr || outBytes <= 0) return false;
    const std::string text = FromUtf8(detail::WindowCodePage(), SDL_GetWindowTitle(record->sdl));
    // The title is cut by bytes after conversion back from UTF-8. Example: "Hello" with outBytes 4
    // gives "Hel" and its terminator.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(outBytes - 1));
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return true;
}

bool InvalidateWindow(WindowHandle window) {
    WindowRecord* record = OwnedRecord(window);
    if (record == nullptr) return false;
    record->needsPaint = true;
    return true;
}

bool ValidateWindow(WindowHandle window) {
    WindowRecord* record = OwnedRecord(window);
    if (record == nullptr) return false;
    record->needsPaint = false;
    return true;
}

bool BeginPaint(WindowHandle window, PaintInfo* paint) {
    // The update region is always the whole client area, and the window is validated here, so an
    // invalidation made after BeginPaint stays pending.
    if (paint == nullptr || !GetClientRect(window, &paint->update)) return false;
    return ValidateWindow(window);
}

// Nothing to release, since BeginPaint has already validated the window.
void EndPaint(WindowHandle /*window*/, const PaintInfo& /*paint*/) {}

bool UpdateWindow(WindowHandle window) {
    WindowRecord* record = OwnedRecord(window);
    if (record == nullptr) return false;
    // Sends WM_PAINT directly instead of queueing it, and only for a visible window with a paint
    // pending. needsPaint is cleared by BeginPaint or ValidateWindow, not here.
    if (record->needsPaint && record->visible) SendMessage(window, WM_PAINT, 0, 0);
    return true;
}

SDL_Window* GetSdlWindow(WindowHandle window) {
    const WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? nullptr : record->sdl;
}

}  // namespace plat
