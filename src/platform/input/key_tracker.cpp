/*
 * Keeps one process-wide record of pressed keys and mouse buttons, fed by SDL events that reach
 * OnEvent, with all access under one mutex. On a key-down, the virtual keys and DirectInput code
 * that key set are stored, so its release clears exactly those. Per-entry hold counts keep a
 * shared entry down until every key holding it is up. Readers copy the counts out as 0x80/0 tables
 * or take a snapshot of the mouse totals, and every change sets the registered change events.
 * Tracking begins with StartKeyTracking or the first GetKeyboardState, and the listener then stays
 * for the process.
 */
#include "platform/input/key_tracker.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/input/virtual_keys.h"
#include "platform/os/event.h"
#include "platform/window/event_listener.h"
#include "platform/window/key_codes.h"

namespace plat {

namespace {

// Each wheel step reported by SDL adds this much, so two notches away from the user add 240.
constexpr std::int64_t kWheelStep = 120;
constexpr WPARAM VK_XBUTTON1 = 0x05;
// In the order ButtonIndex returns, so index 3 (SDL's X1 button) holds the VK_XBUTTON1 entry.
constexpr WPARAM kButtonKeys[kMouseButtonCount] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1};

// What one physical key set when it went down, so that its release clears the same entries even when
// Num Lock changed in between.
struct PressedKey {
    bool down;
    VirtualKeySet virtualKeys;
    std::uint8_t directInputKey;  // 0 for none
};

// Two physical keys may share an entry (Return and keypad Enter, the two Shift keys), so each entry
// counts the keys that hold it down.
struct KeyTracker {
    std::mutex mutex;
    bool started = false;
    std::array<PressedKey, SDL_NUM_SCANCODES> keys{};
    // Counts of physical keys or buttons holding each virtual key down; a non-zero count reads as
    // down.
    std::array<std::uint8_t, kKeyTableSize> virtualKeyHolds{};
    std::array<std::uint8_t, kKeyTableSize> directInputHolds{};
    MouseTotals mouse{};
    std::vector<Event*> changeEvents;
};

// A function-local static, created on first use by any caller.
KeyTracker& Tracker() {
    static KeyTracker tracker;
    return tracker;
}

// Callers hold the mutex, so the list cannot change while it is walked, and each Event::Set runs
// under that lock.
void SignalChange(KeyTracker& tracker) {
    for (Event* event : tracker.changeEvents) event->Set();
}

// A release never takes a count below zero, so a stray key-up changes nothing. Example: Return and
// keypad Enter both down give 2, and releasing one leaves 1, still down.
void Hold(std::array<std::uint8_t, kKeyTableSize>& holds, int entry, bool down) {
    std::uint8_t& count = holds[static_cast<std::size_t>(entry)];
    if (down) {
        ++count;
    } else if (count > 0) {
        --count;
    }
}

// Uses the sets stored at press time, so a release undoes the same entries its press added.
void ApplyKey(KeyTracker& tracker, PressedKey& key, bool down) {
    for (int i = 0; i < key.virtualKeys.count; ++i)
        Hold(tracker.virtualKeyHolds, key.virtualKeys.keys[i], down);
    if (key.directInputKey != 0) Hold(tracker.directInputHolds, key.directInputKey, down);
    key.down = down;
}

void OnKey(KeyTracker& tracker, const SDL_KeyboardEvent& event) {
    const int scancode = event.keysym.scancode;
    // Scancode 0 (unknown) and values past the table are ignored.
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return;
    PressedKey& key = tracker.keys[static_cast<std::size_t>(scancode)];
    const bool down = event.type == SDL_KEYDOWN;
    // Auto-repeat key-downs and unmatched key-ups stop here, so repeats do not inflate the counts.
    if (key.down == down) return;
    if (down) {
        // Num Lock is read only at press time, so the keypad key's release follows what it set
        // then.
        key.virtualKeys = VirtualKeysOfKey(scancode, (event.keysym.mod & KMOD_NUM) != 0);
        key.directInputKey = static_cast<std::uint8_t>(DirectInputKeyCode(LookUpKeyCode(scancode)));
    }
    ApplyKey(tracker, key, down);
    SignalChange(tracker);
}

int ButtonIndex(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        default:
            return -1;
    }
}

void OnButton(KeyTracker& tracker, const SDL_MouseButtonEvent& event) {
    const int index = ButtonIndex(event.button);
    if (index < 0) return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    std::uint8_t& state = tracker.mouse.buttons[index];
    // The position is recorded before the unchanged check, so even a repeated press or release
    // updates it.
    tracker.mouse.positionX = event.x;
    tracker.mouse.positionY = event.y;
    if ((state != 0) == down) return;
    state = down ? kKeyDownBit : 0;
    Hold(tracker.virtualKeyHolds, static_cast<int>(kButtonKeys[index]), down);
    SignalChange(tracker);
}

void OnMotion(KeyTracker& tracker, const SDL_MouseMotionEvent& event) {
    // Relative motion accumulates into 64-bit totals; readers take differences between snapshots.
    tracker.mouse.x += event.xrel;
    tracker.mouse.y += event.yrel;
    tracker.mouse.positionX = event.x;
    tracker.mouse.positionY = event.y;
    SignalChange(tracker);
}

void OnWheel(KeyTracker& tracker, const SDL_MouseWheelEvent& event) {
    // A flipped wheel is negated so positive stays away from the user. Flipped y = 1 gives -120.
    const int sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    tracker.mouse.wheel += sign * event.y * kWheelStep;
    SignalChange(tracker);
}

void ReleaseAllLocked(KeyTracker& tracker) {
    // Clears the stored sets as well, so later key-ups for these keys hit the already-up check and
    // are ignored.
    for (PressedKey& key : tracker.keys) key = PressedKey{};
    tracker.virtualKeyHolds.fill(0);
    tracker.directInputHolds.fill(0);
    std::fill(std::begin(tracker.mouse.buttons), std::end(tracker.mouse.buttons), std::uint8_t{0});
    SignalChange(tracker);
}

// user is the tracker pointer given at registration.
void OnEvent(const SDL_Event& event, void* user) {
    KeyTracker& tracker = *static_cast<KeyTracker*>(user);
    std::lock_guard lock(tracker.mutex);
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            OnKey(tracker, event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            OnButton(tracker, event.button);
            break;
        case SDL_MOUSEMOTION:
            OnMotion(tracker, event.motion);
            break;
        case SDL_MOUSEWHEEL:
            OnWheel(tracker, event.wheel);
            break;
        case SDL_WINDOWEVENT:
            // The window no longer receives key releases once it loses focus, so everything is let
            // go.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAllLocked(tracker);
            break;
        default:
            break;
    }
}

// Writes exactly kKeyTableSize bytes; the caller's buffer must hold at least that many.
void CopyHolds(const std::array<std::uint8_t, kKeyTableSize>& holds, std::uint8_t* state) {
    for (int i = 0; i < kKeyTableSize; ++i)
        state[i] = holds[static_cast<std::size_t>(i)] != 0 ? kKeyDownBit : 0;
}

}  // namespace

// started is flipped under the lock, so only the first caller adds the listener; the listener is
// added after the lock is released.
void StartKeyTracking() {
    KeyTracker& tracker = Tracker();
    {
        std::lock_guard lock(tracker.mutex);
        if (tracker.started) return;
        tracker.started = true;
    }
    AddSdlEventListener(OnEvent, &tracker);
}

bool GetKeyboardState(std::uint8_t* state) {
    if (state == nullptr) return false;
    // The system keeps this table whoever asks; the first question starts it here.
    StartKeyTracking();
    KeyTracker& tracker = Tracker();
    std::lock_guard lock(tracker.mutex);
    CopyHolds(tracker.virtualKeyHolds, state);
    return true;
}

// Does not start tracking; until something does, every key reads as up.
void ReadDirectInputKeys(std::uint8_t* state) {
    KeyTracker& tracker = Tracker();
    std::lock_guard lock(tracker.mutex);
    CopyHolds(tracker.directInputHolds, state);
}

// Returns a copy taken under the lock.
MouseTotals ReadMouseTotals() {
    KeyTracker& tracker = Tracker();
    std::lock_guard lock(tracker.mutex);
    return tracker.mouse;
}

void AddInputChangeEvent(Event* event) {
    KeyTracker& tracker = Tracker();
    std::lock_guard lock(tracker.mutex);
    tracker.changeEvents.push_back(event);
}

// std::erase removes every occurrence of the pointer, including duplicates.
void RemoveInputChangeEvent(Event* event) {
    KeyTracker& tracker = Tracker();
    std::lock_guard lock(tracker.mutex);
    std::erase(tracker.changeEvents, event);
}

void ReleaseAllKeys() {
    KeyTracker& tracker = Tracker();
    std::lock_guard lock(tracker.mutex);
    ReleaseAllLocked(tracker);
}

}  // namespace plat
