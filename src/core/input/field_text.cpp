/*
 * Edits an input field's byte buffer in place. The character-code helpers locate character
 * boundaries, so positions stay on the first byte of a double-byte character. RemoveText and
 * InsertAtCursor move the terminating zero along with the text. MakeRoom trims whole characters
 * from the end before an insertion.
 */
#include "core/input/field_text.h"

#include <algorithm>
#include <cstring>

#include "core/string/char_code.h"

namespace vorna {

namespace {

constexpr int kTrailByteKind = 2;

void KeepPositionsWithin(INPUTFIELD& field) {
    field.cursor = std::clamp(field.cursor, 0, field.length);
    field.keptPosition = std::clamp(field.keptPosition, 0, field.length);
    // Positions are clamped only while a selection exists, so the -1 marker for no selection is
    // kept.
    if (field.selectionStart >= 0) {
        field.selectionStart = std::min(field.selectionStart, field.length);
        field.selectionEnd = std::clamp(field.selectionEnd, 0, field.length);
    }
}

}  // namespace

int CharSizeAt(const INPUTFIELD& field, int position) {
    if (position < 0 || position >= field.length) return 0;
    return CharByteCount(field.text + position, GetCharCodeType());
}

int CharSizeBefore(const INPUTFIELD& field, int position) {
    if (position <= 0 || position > field.length) return 0;
    // Kind 2 means the byte before position is a trail byte, so the character ending there takes
    // two bytes.
    return GetDoubleBytePosKind(field.text, position - 1, GetCharCodeType()) == kTrailByteKind ? 2 : 1;
}

int AlignToCharStart(const INPUTFIELD& field, int position) {
    const int inside = std::clamp(position, 0, field.length);
    return GetDoubleBytePosKind(field.text, inside, GetCharCodeType()) == kTrailByteKind ? inside - 1
                                                                                         : inside;
}

void RemoveText(INPUTFIELD& field, int position, int count) {
    const int from = std::clamp(position, 0, field.length);
    const int bytes = std::clamp(count, 0, field.length - from);
    // The +1 moves the terminating zero with the tail.
    std::memmove(field.text + from, field.text + from + bytes,
                 static_cast<std::size_t>(field.length - from - bytes + 1));
    field.length -= bytes;
    KeepPositionsWithin(field);
}

void InsertAtCursor(INPUTFIELD& field, const char* bytes, int count) {
    char* at = field.text + field.cursor;
    std::memmove(at + count, at, static_cast<std::size_t>(field.length - field.cursor + 1));
    std::memcpy(at, bytes, static_cast<std::size_t>(count));
    field.length += count;
    field.cursor += count;
}

bool MakeRoom(INPUTFIELD& field, int extra) {
    // An extra larger than the whole field can never fit. Any smaller extra lets the loop end, at
    // the latest when the text is empty.
    if (extra > field.maxLength) return false;
    while (field.length + extra > field.maxLength) {
        // Each pass removes the last character, because the count is clamped to the bytes left.
        // Example: maxLength 10, length 9 ending in a two-byte character, extra 3. One pass leaves
        // length 7, and 7 + 3 fits.
        RemoveText(field, field.length - CharSizeBefore(field, field.length), field.length);
    }
    return true;
}

}  // namespace vorna
