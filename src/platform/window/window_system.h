// Inside the window layer: the records of classes, windows, queues and timers that its files share. One
// mutex guards the tables and queues, since any thread may post; window procedures never run under it.
// A window's own fields are written only by the thread that owns the window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window/dropped_files.h"
#include "platform/window/event_listener.h"
#include "platform/window/instance_lock.h"
#include "platform/window/messages.h"
#include "platform/window/timer.h"

struct SDL_Window;

namespace plat {

struct DropRecord {
    std::vector<std::string> names;
};

namespace detail {

struct WindowRecord {
    WindowHandle handle = nullptr;
    SDL_Window* sdl = nullptr;
    std::uint32_t sdlId = 0;
    std::string className;
    WindowProc proc = nullptr;
    std::uint32_t ownerThread = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool focused = false;
    bool needsPaint = false;
    bool destroying = false;
    // Made by the application with SDL and handed to the layer: the SDL window stays the application's.
    bool adopted = false;
    // The geometry last reported through WM_MOVE and WM_SIZE.
    int reportedX = 0, reportedY = 0, reportedWidth = 0, reportedHeight = 0;
    // The rectangles the window shows in (SetWindowRgn); none: all of it.
    std::optional<std::vector<Rect>> region;
    std::unique_ptr<DropRecord> pendingDrop;
};

struct ClassRecord {
    WindowProc proc = nullptr;
    int windowCount = 0;
    std::unique_ptr<InstanceLock> lock;
};

struct SentMessage {
    Message message;
    LRESULT result = 0;
    bool done = false;
};

struct ThreadQueue {
    std::deque<Message> posted;
    std::deque<SentMessage*> sent;
};

struct TimerRecord {
    WindowHandle window;
    std::uintptr_t id;
    std::uint32_t intervalMs;
    std::uint32_t dueTime;
    TimerProc proc;
};

struct Listener {
    SdlEventListener listener;
    void* user;
};

struct WindowSystem {
    std::mutex mutex;
    std::condition_variable sentDone;
    std::unordered_map<WindowHandle, std::unique_ptr<WindowRecord>> windows;
    std::vector<WindowHandle> creationOrder;
    std::map<std::string, ClassRecord> classes;
    std::unordered_map<std::uint32_t, ThreadQueue> queues;
    std::vector<TimerRecord> timers;
    std::vector<Listener> listeners;
    std::uintptr_t lastHandle = 0;
    std::uint32_t videoThread = 0;
    std::atomic<bool> screenSaverInhibited{false};
};

WindowSystem& System();

// Starts SDL's video on the calling thread when it is not up yet. It then stays up for the rest of the
// process, with the system's OpenGL library loaded once: drivers loaded by it keep allocations that
// unloading would strand, and the graphics layer needs it for every window anyway. False when SDL's video
// cannot start or another thread owns it.
bool AcquireVideo();
bool IsVideoThread();
// Puts the screen-saver setting into force; SDL's video must be up.
void ApplyScreenSaverSetting();

// The record of a live window, or null. The owner thread may use it until it destroys the window.
WindowRecord* FindWindowRecord(WindowHandle window);
WindowRecord* FindWindowBySdlId(std::uint32_t sdlId);
// The newest live window of the calling thread, or null.
WindowRecord* NewestWindowOfThread();

// Appends a message to the queue of the window's owner thread (or of the thread when window is null).
bool PostToQueue(std::uint32_t threadId, const Message& message, bool atFront);
// Removes the characters that the key press typed from the thread's queue.
void DropTextOfKeyPress(std::uint32_t threadId, std::uint32_t keyPress);
// Reports a changed client position or size to the window procedure (WM_MOVE, WM_SIZE); a window that was
// just maximised reports its size even when it stayed (a driver that cannot maximise), as the procedure
// learns of the new state from it.
void ReportGeometry(WindowRecord& record, bool newlyMaximized = false);
// Minimising, restoring and focus changes, with the activation and size messages they send.
void ChangeMinimized(WindowRecord& record, bool minimized);
void ChangeFocus(WindowRecord& record, bool focused);
// Turns the SDL events that wait into messages; runs on the video thread only.
void PumpSdlEvents();
// A due timer of the thread matching the scope, as a WM_TIMER message; restarts it when removing.
bool TakeDueTimer(std::uint32_t threadId, WindowHandle onlyWindow, bool remove, Message* out);
void RemoveTimersOf(WindowHandle window);
// The layer's own code page for window titles, clipboard text and typed characters.
int WindowCodePage();

}  // namespace detail
}  // namespace plat
