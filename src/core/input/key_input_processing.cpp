// The active field takes the typed characters once per pump pass: editing keys move the cursor and the
// selection, Backspace and Delete remove, Ctrl+C, Ctrl+X and Ctrl+V go through the clipboard, Return
// finishes and Escape may cancel; printable characters are inserted within the field's limits.
#include <algorithm>
#include <cstring>

#include "core/clipboard/clipboard.h"
#include "core/input/char_queue.h"
#include "core/input/field_text.h"
#include "core/input/ime.h"
#include "core/input/input_devices.h"
#include "core/input/input_field.h"
#include "core/input/input_state.h"
#include "core/memory/tracked_memory.h"
#include "core/string/char_code.h"
#include "core/string/string_functions.h"
#include "platform/input/key_tracker.h"

namespace vorna {

namespace {

constexpr int kLeftShiftKey = 0x2A;
constexpr int kRightShiftKey = 0x36;
constexpr char kFirstPrintable = 0x20;

// The pump runs this with its re-entry guard set, so the shift test reads the keyboard without the
// inactive-window wait of TestKeyDown: that wait pumps, the pump would return at once, and it would
// never end.
bool IsShiftDown() {
    UpdateKeyboardState(0);
    const INPUTSTATE& state = g_inputState;
    return ((state.keyState[kLeftShiftKey] | state.keyState[kRightShiftKey]) & plat::kKeyDownBit) != 0;
}

bool HasSelection(const INPUTFIELD& field) {
    return field.selectionStart >= 0;
}

void FinishField(INPUTFIELD& field, bool cancelled) {
    field.finished = 1;
    if (cancelled) field.cancelled = 1;
    g_keyInput.activeKeyInput = -1;
}

void CopySelection(const INPUTFIELD& field) {
    if (!HasSelection(field)) return;
    const int from = std::min(field.selectionStart, field.selectionEnd);
    const int to = std::max(field.selectionStart, field.selectionEnd);
    auto* text =
        static_cast<char*>(AllocTrackedMemory(static_cast<std::size_t>(to - from) + 1, __FILE__, __LINE__));
    if (text == nullptr) return;
    std::memcpy(text, field.text + from, static_cast<std::size_t>(to - from));
    text[to - from] = '\0';
    WriteClipboardText(text);
    FreeTrackedMemory(text);
}

// Only the pasted text's printable characters are queued: a control code in it must not act as a key
// (a paste code would paste again for ever, a return would end the field).
void Paste() {
    KEYINPUTSTATE& state = g_keyInput;
    const int size = ReadClipboardText(nullptr, 0);
    if (size <= 0) return;
    char* block = static_cast<char*>(
        ReallocTrackedMemory(state.workBlock, static_cast<std::size_t>(size), __FILE__, __LINE__));
    if (block == nullptr) return;
    state.workBlock = block;
    if (ReadClipboardText(block, static_cast<std::size_t>(size)) != 0) return;
    QueueTextCharacters(block, GetStringLength(block));
}

void MoveCursor(INPUTFIELD& field, int position) {
    const int old = field.cursor;
    field.cursor = std::clamp(position, 0, field.length);
    if (!IsShiftDown()) {
        field.selectionStart = -1;
        field.selectionEnd = -1;
        return;
    }
    if (!HasSelection(field)) field.selectionStart = old;
    field.selectionEnd = field.cursor;
}

void Backspace(INPUTFIELD& field) {
    if (HasSelection(field)) return DeleteSelectedText(field);
    const int size = CharSizeBefore(field, field.cursor);
    if (size == 0) return;
    field.cursor -= size;
    RemoveText(field, field.cursor, size);
}

void DeleteForward(INPUTFIELD& field) {
    if (HasSelection(field)) {
        if (IsShiftDown()) CopySelection(field);
        return DeleteSelectedText(field);
    }
    RemoveText(field, field.cursor, CharSizeAt(field, field.cursor));
}

bool Accepts(const INPUTFIELD& field, const char* character, int size) {
    if (field.singleByteOnly != 0 && size != 1) return false;
    if (field.doubleByteOnly != 0 && size != 2) return false;
    if (field.digitsOnly == 0) return true;
    if (size != 1) return false;
    const char c = character[0];
    if (c >= '0' && c <= '9') return true;
    if (c == '-') return field.cursor == 0;
    return c == '.' && FindCharInString(field.text, '.') == nullptr;
}

void Insert(INPUTFIELD& field, const char* character, int size) {
    DeleteSelectedText(field);
    if (!Accepts(field, character, size) || !MakeRoom(field, size)) return;
    InsertAtCursor(field, character, size);
}

void HandleCharacter(INPUTFIELD& field, const char* character, int size) {
    if (size == 2) return Insert(field, character, size);
    switch (character[0]) {
        case CTRL_RETURN:
            return FinishField(field, false);
        case CTRL_ESCAPE:
            if (field.escapeCancels != 0) FinishField(field, true);
            return;
        case CTRL_BACKSPACE:
            return Backspace(field);
        case CTRL_DELETE:
            return DeleteForward(field);
        case CTRL_COPY:
            return CopySelection(field);
        case CTRL_CUT:
            CopySelection(field);
            return DeleteSelectedText(field);
        case CTRL_PASTE:
            return Paste();
        case CTRL_LEFT:
            return MoveCursor(field, field.cursor - CharSizeBefore(field, field.cursor));
        case CTRL_RIGHT:
            return MoveCursor(field, field.cursor + CharSizeAt(field, field.cursor));
        case CTRL_HOME:
            return MoveCursor(field, 0);
        case CTRL_END:
            return MoveCursor(field, field.length);
        default:
            // Tab, Up, Down, Page Up, Page Down and the other control codes are no text.
            if (character[0] >= 0 && character[0] < kFirstPrintable) return;
            return Insert(field, character, size);
    }
}

}  // namespace

int ProcessKeyInput() {
    KEYINPUTSTATE& state = g_keyInput;
    if (state.imeRestartStep != 0) RunImeRestart();
    if (state.activeKeyInput == -1) return 0;
    INPUTFIELD* field = FindKeyInput(state.activeKeyInput);
    if (field == nullptr) return -1;
    if (field->finished != 0) return 0;
    ApplyCompositionLimits(field->maxLength - field->length);
    char character[2];
    int size = 0;
    while (field->finished == 0 && (size = TakeInputChar(character, 1)) != 0) {
        ResetCursorBlink();
        HandleCharacter(*field, character, size);
    }
    return 0;
}

}  // namespace vorna
