/*
 * Manages the fixed array of key-input fields in g_keyInput. Making a field allocates its text and
 * returns a handle built from the slot index, a check value and the key-input type bits. Every
 * other call first turns the handle back into its field through FindKeyInput. Deleting a field
 * frees its text and resets the slot. Activation switches the input method to suit the field's
 * limits, and deleting the last field switches it off. Positions set from outside are moved to
 * character starts, so a double-byte character is never split.
 */
#include "core/input/input_field.h"

#include <algorithm>
#include <cstring>

#include "core/handle/handle_table.h"
#include "core/handle/handle_types.h"
#include "core/input/field_text.h"
#include "core/input/ime.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/string/char_code.h"
#include "core/string/string_functions.h"

namespace vorna {

namespace {

constexpr int kTypeBits = HandleTypeBits(HTYPE_KEYINPUT);

int CountLiveFields() {
    int count = 0;
    for (const INPUTFIELD& field : g_keyInput.fields) count += field.inUse != 0 ? 1 : 0;
    return count;
}

void ClearField(INPUTFIELD& field) {
    FreeTrackedMemory(field.text);
    // The text is freed before the slot is reset, so the pointer is not lost while its memory is
    // still held.
    field = INPUTFIELD{};
}

int HandleOf(int index) {
    return ComposeHandle(g_keyInput.fields[index].check, kTypeBits, index);
}

}  // namespace

INPUTFIELD* FindKeyInput(int handle) {
    const int index = DecodeHandleIndex(handle, kTypeBits, kMaxKeyInputs);
    // A negative index means the handle does not decode to a slot.
    if (index < 0) return nullptr;
    INPUTFIELD& field = g_keyInput.fields[index];
    // Rebuilding the handle from the slot's current check value rejects a stale handle whose slot
    // was freed and reused.
    if (field.inUse == 0 || HandleOf(index) != handle) return nullptr;
    return &field;
}

int MakeKeyInput(int maxLength, int escapeCancels, int singleByteOnly, int digitsOnly, int doubleByteOnly) {
    if (maxLength <= 0)
        return WriteLogFormat("キー入力の最大文字数 %d が不正です in MakeKeyInput", maxLength);
    KEYINPUTSTATE& state = g_keyInput;
    const auto free = std::find_if(std::begin(state.fields), std::end(state.fields),
                                   [](const INPUTFIELD& field) { return field.inUse == 0; });
    if (free == std::end(state.fields)) {
        return WriteLogFormat("キー入力ハンドルの数が限界数( %d )に達していて新たなハンドルを作成できません",
                              kMaxKeyInputs);
    }
    auto* text = static_cast<char*>(
        AllocTrackedMemoryZeroed(static_cast<std::size_t>(maxLength) + 1, __FILE__, __LINE__));
    if (text == nullptr)
        return WriteLogText("キー入力の文字列を格納するメモリの確保に失敗しました in MakeKeyInput\n");
    INPUTFIELD& field = *free;
    field = INPUTFIELD{};
    field.inUse = 1;
    field.check = state.fieldCheckCounter;
    // Each new field takes the next check value, wrapping at kHandleCheckWrap, so a reused slot
    // gets a handle different from its previous one.
    state.fieldCheckCounter = (state.fieldCheckCounter + 1) % kHandleCheckWrap;
    field.maxLength = maxLength;
    // -1 in both selection ends marks that there is no selection.
    field.selectionStart = -1;
    field.selectionEnd = -1;
    field.text = text;
    field.escapeCancels = escapeCancels != 0 ? 1 : 0;
    field.singleByteOnly = singleByteOnly != 0 ? 1 : 0;
    field.digitsOnly = digitsOnly != 0 ? 1 : 0;
    field.doubleByteOnly = doubleByteOnly != 0 ? 1 : 0;
    return HandleOf(static_cast<int>(free - std::begin(state.fields)));
}

int DeleteKeyInput(int handle) {
    INPUTFIELD* field = FindKeyInput(handle);
    if (field == nullptr) return -1;
    ClearField(*field);
    KEYINPUTSTATE& state = g_keyInput;
    if (state.activeKeyInput == handle) state.activeKeyInput = -1;
    // Once no field is left, the input method is switched off.
    if (CountLiveFields() == 0) EnableIme(0);
    return 0;
}

int DeleteAllKeyInputs() {
    KEYINPUTSTATE& state = g_keyInput;
    for (INPUTFIELD& field : state.fields) {
        if (field.inUse != 0) ClearField(field);
    }
    // The work block and candidate list go too, beyond what deleting fields one by one does.
    FreeTrackedMemory(state.workBlock);
    state.workBlock = nullptr;
    FreeCandidateList();
    state.activeKeyInput = -1;
    return 0;
}

int SetActiveKeyInput(int handle) {
    KEYINPUTSTATE& state = g_keyInput;
    if (handle == -1) {
        state.activeKeyInput = -1;
        return 0;
    }
    INPUTFIELD* field = FindKeyInput(handle);
    if (field == nullptr) return -1;
    state.activeKeyInput = handle;
    field->finished = 0;
    field->cancelled = 0;
    // Fields limited to single-byte text or to digits get the input method off; all others get it
    // on.
    EnableIme(field->singleByteOnly == 0 && field->digitsOnly == 0 ? 1 : 0);
    ResetCursorBlink();
    return 0;
}

int CheckKeyInput(int handle) {
    const INPUTFIELD* field = FindKeyInput(handle);
    if (field == nullptr) return -1;
    // A cancelled field reports cancelled even when it is also marked finished.
    if (field->cancelled != 0) return KEYINPUT_CANCELLED;
    return field->finished != 0 ? KEYINPUT_FINISHED : KEYINPUT_EDITING;
}

int GetKeyInputText(int handle, char* buffer, int bufferBytes) {
    const INPUTFIELD* field = FindKeyInput(handle);
    if (field == nullptr || buffer == nullptr || bufferBytes <= 0) return -1;
    CopyStringN(buffer, field->text, bufferBytes - 1);
    return 0;
}

int SetKeyInputText(int handle, const char* text) {
    INPUTFIELD* field = FindKeyInput(handle);
    if (field == nullptr || text == nullptr) return -1;
    CopyStringN(field->text, text, field->maxLength);
    field->length = GetStringLength(field->text);
    field->cursor = field->length;
    field->selectionStart = -1;
    field->selectionEnd = -1;
    // The kept position is pulled back inside the new text.
    field->keptPosition = std::min(field->keptPosition, field->length);
    return 0;
}

int SetKeyInputCursor(int handle, int position) {
    INPUTFIELD* field = FindKeyInput(handle);
    if (field == nullptr) return -1;
    // A position inside a double-byte character moves to its first byte, after clamping to
    // 0..length. Example: a character in bytes 2-3 turns position 3 into 2.
    field->cursor = AlignToCharStart(*field, position);
    return 0;
}

int GetKeyInputCursor(int handle) {
    const INPUTFIELD* field = FindKeyInput(handle);
    return field == nullptr ? -1 : field->cursor;
}

int SetKeyInputSelection(int handle, int start, int end) {
    INPUTFIELD* field = FindKeyInput(handle);
    if (field == nullptr) return -1;
    // A negative start clears the selection, and end is then ignored.
    if (start < 0) {
        field->selectionStart = -1;
        field->selectionEnd = -1;
        return 0;
    }
    field->selectionStart = AlignToCharStart(*field, start);
    field->selectionEnd = AlignToCharStart(*field, end);
    return 0;
}

int GetKeyInputSelection(int handle, int* start, int* end) {
    const INPUTFIELD* field = FindKeyInput(handle);
    if (field == nullptr) return -1;
    if (start != nullptr) *start = field->selectionStart;
    if (end != nullptr) *end = field->selectionEnd;
    return 0;
}

void DeleteSelectedText(INPUTFIELD& field) {
    if (field.selectionStart < 0) return;
    // The selection may run backwards, so the lower end is where removal starts.
    const int from = std::min(field.selectionStart, field.selectionEnd);
    const int to = std::max(field.selectionStart, field.selectionEnd);
    field.selectionStart = -1;
    field.selectionEnd = -1;
    RemoveText(field, from, to - from);
    // The cursor goes to the selection's lower end, kept within the shortened text.
    field.cursor = std::clamp(from, 0, field.length);
}

}  // namespace vorna
