/*
 * Keeps one input-method record per window the engine has named, turns SDL text-editing and
 * text-input events into that record's composition and result, and answers the engine's Imm*
 * queries from it. One process-wide state holds the records behind a single mutex, which every
 * entry point and the event handler take before touching a record. The SDL listener is registered
 * by the first TakePart. An input context is just a record's address, so each query first looks it
 * up among the records and refuses any other pointer. Composition changes reach the window as
 * posted WM_IME_* messages.
 */
#include "platform/input/input_method.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os/system_info.h"
#include "platform/os/text_codec.h"
#include "platform/window/event_listener.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace plat {

namespace {

// These are the parts announced as changed. ShowComposition rewrites the text, attributes and
// cursor together, and ImmGetCompositionStringA can read each of the four.
constexpr LPARAM kCompositionParts = GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE | GCS_CURSORPOS;

// A record's address is the InputContext handed out. It starts enabled and closed; the first
// composition opens it.
struct WindowInputMethod {
    WindowHandle window = nullptr;
    bool enabled = true;
    bool open = false;
    bool composing = false;
    std::string composition;  // in the system's code page
    // ShowComposition keeps this the same length as composition, so byte i here describes byte i
    // of the text.
    std::string attributes;   // one per byte of the composition
    std::int32_t cursor = 0;  // byte offset in the composition
    // ClearComposition leaves this alone, so the result can still be read after
    // WM_IME_ENDCOMPOSITION until the next composing text input replaces it.
    std::string result;       // the last text a composition ended in
};

// Records live for the process, so a context handed out never dangles.
struct InputMethodState {
    std::mutex mutex;
    bool listening = false;
    // Records are only appended, never erased, and unique_ptr keeps each at a fixed address as the
    // vector grows.
    std::vector<std::unique_ptr<WindowInputMethod>> windows;
};

InputMethodState& State() {
    static InputMethodState state;
    return state;
}

// Composition and result are kept in the OEM code page, so every offset below is a byte offset
// into the converted text.
std::string ToSystemText(const char* utf8) {
    return FromUtf8(OemCodePage(), utf8);
}

// The UTF-8 text up to (not including) its character number `characters`.
std::string Utf8Prefix(const char* utf8, int characters) {
    // Example: for "aéb" (é is two bytes) and characters 2, the first pass moves end to 1; the
    // second moves it to 2 and skips the continuation byte to 3, giving "aé". Zero characters give
    // an empty prefix, and too many give the whole text.
    std::size_t end = 0;
    const std::size_t length = std::strlen(utf8);
    for (int seen = 0; end < length && seen < characters; ++seen) {
        ++end;
        while (end < length && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(utf8, end);
}

WindowInputMethod* FindLocked(InputMethodState& state, WindowHandle window) {
    for (const std::unique_ptr<WindowInputMethod>& entry : state.windows) {
        if (entry->window == window) return entry.get();
    }
    return nullptr;
}

// The record of the window an event names; an event naming no window (an injected one) goes to the
// focused window when it takes part, else to the newest that does.
WindowInputMethod* TargetLocked(InputMethodState& state, std::uint32_t sdlWindowId) {
    // An event with window ID 0 goes to the foreground window's record if it has one, otherwise to
    // the last record added, otherwise nowhere.
    if (sdlWindowId == 0) {
        if (WindowInputMethod* focused = FindLocked(state, GetForegroundWindow())) return focused;
        return state.windows.empty() ? nullptr : state.windows.back().get();
    }
    // Otherwise the SDL window ID must match; a window without an SDL window never matches, and
    // the event is dropped.
    for (const std::unique_ptr<WindowInputMethod>& entry : state.windows) {
        SDL_Window* sdl = GetSdlWindow(entry->window);
        if (sdl != nullptr && SDL_GetWindowID(sdl) == sdlWindowId) return entry.get();
    }
    return nullptr;
}

void ClearComposition(WindowInputMethod& method) {
    method.composing = false;
    method.composition.clear();
    method.attributes.clear();
    method.cursor = 0;
}

// This posts only while composing, so repeated cancels post nothing more.
void EndComposition(WindowInputMethod& method) {
    if (!method.composing) return;
    ClearComposition(method);
    PostMessage(method.window, WM_IME_ENDCOMPOSITION, 0, 0);
}

void ShowComposition(WindowInputMethod& method, std::string composition, std::int32_t cursor,
                     std::int32_t selectedFrom, std::int32_t selectedTo) {
    // The first update starts the composition: it opens the method and posts
    // WM_IME_STARTCOMPOSITION before the first WM_IME_COMPOSITION.
    if (!method.composing) {
        method.composing = true;
        method.open = true;
        PostMessage(method.window, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    method.composition = std::move(composition);
    const auto size = static_cast<std::int32_t>(method.composition.size());
    method.cursor = std::clamp(cursor, 0, size);
    method.attributes.assign(method.composition.size(), static_cast<char>(ATTR_INPUT));
    // Bytes in [selectedFrom, selectedTo), clamped to the text, are the converted target and the
    // rest are plain input; an empty or reversed range marks none.
    for (std::int32_t i = std::clamp(selectedFrom, 0, size); i < std::clamp(selectedTo, 0, size); ++i) {
        method.attributes[static_cast<std::size_t>(i)] = static_cast<char>(ATTR_TARGET_CONVERTED);
    }
    PostMessage(method.window, WM_IME_COMPOSITION, 0, kCompositionParts);
}

void OnTextEditing(InputMethodState& state, const SDL_TextEditingEvent& event) {
    WindowInputMethod* method = TargetLocked(state, event.windowID);
    if (method == nullptr || !method->enabled) return;
    // An empty editing text means the composition was dropped.
    if (event.text[0] == '\0') {
        EndComposition(*method);
        return;
    }
    // SDL counts the cursor and selection in characters. Converting the UTF-8 prefix up to each
    // and taking its size gives a byte offset. For example, "aéb" with start 1 and length 2, in a
    // single-byte code page, gives cursor 1 and selection end 3.
    const auto cursor =
        static_cast<std::int32_t>(ToSystemText(Utf8Prefix(event.text, event.start).c_str()).size());
    const auto selectedTo = static_cast<std::int32_t>(
        ToSystemText(Utf8Prefix(event.text, event.start + event.length).c_str()).size());
    ShowComposition(*method, ToSystemText(event.text), cursor, cursor, selectedTo);
}

void OnTextInput(InputMethodState& state, const SDL_TextInputEvent& event) {
    WindowInputMethod* method = TargetLocked(state, event.windowID);
    // Typed text outside a composition is ignored here. Inside one, it is stored as the result
    // before the end message is posted.
    if (method == nullptr || !method->composing) return;
    method->result = ToSystemText(event.text);
    EndComposition(*method);
}

void OnEvent(const SDL_Event& event, void* user) {
    InputMethodState& state = *static_cast<InputMethodState*>(user);
    std::lock_guard lock(state.mutex);
    if (event.type == SDL_TEXTEDITING) {
        OnTextEditing(state, event.edit);
    } else if (event.type == SDL_TEXTINPUT) {
        OnTextInput(state, event.text);
    }
}

// At most one record per window: an existing one is returned, otherwise a new default record is
// appended.
WindowInputMethod* TakePartLocked(InputMethodState& state, WindowHandle window) {
    if (WindowInputMethod* found = FindLocked(state, window)) return found;
    auto method = std::make_unique<WindowInputMethod>();
    method->window = window;
    state.windows.push_back(std::move(method));
    return state.windows.back().get();
}

// The flag is set under the lock, so the listener is added once, and it is added after the lock is
// released because OnEvent takes the same mutex.
void StartListening(InputMethodState& state) {
    {
        std::lock_guard lock(state.mutex);
        if (state.listening) return;
        state.listening = true;
    }
    AddSdlEventListener(OnEvent, &state);
}

WindowInputMethod* TakePart(WindowHandle window) {
    InputMethodState& state = State();
    StartListening(state);
    std::lock_guard lock(state.mutex);
    return TakePartLocked(state, window);
}

// The record behind a context; null for a context this layer did not hand out.
WindowInputMethod* RecordOf(InputMethodState& state, InputContext context) {
    // Only addresses are compared, so a foreign pointer is never dereferenced.
    for (const std::unique_ptr<WindowInputMethod>& entry : state.windows) {
        if (entry.get() == context) return entry.get();
    }
    return nullptr;
}

// With no buffer or a size of 0, this reports the full length. Otherwise it copies up to
// bufferBytes, adds no terminator and returns the count; 10 bytes into a 4-byte buffer returns 4.
std::int32_t CopyOut(const std::string& bytes, void* buffer, std::uint32_t bufferBytes) {
    if (buffer == nullptr || bufferBytes == 0) return static_cast<std::int32_t>(bytes.size());
    const std::size_t count = std::min<std::size_t>(bytes.size(), bufferBytes);
    std::memcpy(buffer, bytes.data(), count);
    return static_cast<std::int32_t>(count);
}

// One clause over the whole composition: its start and end offsets.
std::string WholeClause(const std::string& composition) {
    // The result is the raw bytes of two 32-bit offsets, 0 and the length, in the machine's byte
    // order: 8 bytes in all, or none for an empty composition.
    if (composition.empty()) return {};
    const std::uint32_t bounds[2] = {0, static_cast<std::uint32_t>(composition.size())};
    return std::string(reinterpret_cast<const char*>(bounds), sizeof bounds);
}

}  // namespace

InputContext ImmGetContext(WindowHandle window) {
    if (window == nullptr) return nullptr;
    return TakePart(window);
}

// There is nothing to free, since records last for the process.
int ImmReleaseContext(WindowHandle, InputContext context) {
    return context != nullptr ? 1 : 0;
}

int ImmGetOpenStatus(InputContext context) {
    InputMethodState& state = State();
    std::lock_guard lock(state.mutex);
    const WindowInputMethod* method = RecordOf(state, context);
    return method != nullptr && method->open ? 1 : 0;
}

int ImmSetOpenStatus(InputContext context, int open) {
    InputMethodState& state = State();
    std::lock_guard lock(state.mutex);
    WindowInputMethod* method = RecordOf(state, context);
    if (method == nullptr) return 0;
    // Setting the current state again succeeds without a notification.
    if (method->open == (open != 0)) return 1;
    // Closing mid-composition clears SDL's composition and posts WM_IME_ENDCOMPOSITION before the
    // open-status notification.
    if (open == 0 && method->composing) {
        SDL_ClearComposition();
        EndComposition(*method);
    }
    method->open = open != 0;
    PostMessage(method->window, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    return 1;
}

int ImmGetConversionStatus(InputContext context, std::uint32_t* conversion, std::uint32_t* sentence) {
    InputMethodState& state = State();
    std::lock_guard lock(state.mutex);
    if (RecordOf(state, context) == nullptr) return 0;
    if (conversion != nullptr) *conversion = 0;
    if (sentence != nullptr) *sentence = 0;
    return 1;
}

int ImmNotifyIME(InputContext context, std::uint32_t action, std::uint32_t index, std::uint32_t) {
    InputMethodState& state = State();
    std::lock_guard lock(state.mutex);
    WindowInputMethod* method = RecordOf(state, context);
    if (method == nullptr || action != NI_COMPOSITIONSTR || index != CPS_CANCEL) return 0;
    // EndComposition does nothing when not composing, so a cancel with no composition still
    // returns 1.
    if (method->composing) SDL_ClearComposition();
    EndComposition(*method);
    return 1;
}

std::uint32_t ImmGetCandidateListA(InputContext, std::uint32_t, CandidateList*, std::uint32_t) {
    return 0;
}

std::int32_t ImmGetCompositionStringA(InputContext context, std::uint32_t index, void* buffer,
                                      std::uint32_t bufferBytes) {
    InputMethodState& state = State();
    std::lock_guard lock(state.mutex);
    const WindowInputMethod* method = RecordOf(state, context);
    if (method == nullptr) return IMM_ERROR_GENERAL;
    switch (index) {
        case GCS_COMPSTR:
            return CopyOut(method->composition, buffer, bufferBytes);
        case GCS_RESULTSTR:
            return CopyOut(method->result, buffer, bufferBytes);
        case GCS_COMPATTR:
            return CopyOut(method->attributes, buffer, bufferBytes);
        case GCS_COMPCLAUSE:
            return CopyOut(WholeClause(method->composition), buffer, bufferBytes);
        case GCS_CURSORPOS:
            // The cursor is returned as the value itself; nothing is copied into the buffer.
            return method->cursor;
        default:
            return IMM_ERROR_GENERAL;
    }
}

int ImmSetCompositionStringA(InputContext context, std::uint32_t index, const void* composition,
                             std::uint32_t compositionBytes, const void*, std::uint32_t) {
    InputMethodState& state = State();
    std::lock_guard lock(state.mutex);
    WindowInputMethod* method = RecordOf(state, context);
    // A null pointer is accepted only with a length of 0, which reads as empty text and ends the
    // composition.
    if (method == nullptr || index != SCS_SETSTR || (composition == nullptr && compositionBytes != 0))
        return 0;
    std::string text(static_cast<const char*>(composition), compositionBytes);
    // The text stops at its first NUL byte.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    if (text.empty()) {
        EndComposition(*method);
        return 1;
    }
    const auto end = static_cast<std::int32_t>(text.size());
    // The cursor goes to the end with an empty selection, so every attribute is plain input.
    ShowComposition(*method, std::move(text), end, end, end);
    return 1;
}

int WINNLSEnableIME(WindowHandle window, int enable) {
    if (window == nullptr) return 0;
    // Even disabling makes the window take part. TakePart releases the mutex, and it is locked
    // again here; the record stays valid because records are never removed.
    WindowInputMethod* method = TakePart(window);
    InputMethodState& state = State();
    std::lock_guard lock(state.mutex);
    const int previous = method->enabled ? 1 : 0;
    method->enabled = enable != 0;
    if (!method->enabled && method->composing) {
        SDL_ClearComposition();
        EndComposition(*method);
    }
    return previous;
}

}  // namespace plat
