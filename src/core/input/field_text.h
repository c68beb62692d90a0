// Byte-level editing of a field's text that never splits a double-byte character and never leaves the
// text's bounds.
#pragma once

#include "core/input/key_input_state.h"

namespace vorna {

// Bytes of the character that starts at position (0 at or past the end).
int CharSizeAt(const INPUTFIELD& field, int position);
// Bytes of the character that ends at position (0 at the start).
int CharSizeBefore(const INPUTFIELD& field, int position);
// The position moved back to the start of the character it lies in, within 0..length.
int AlignToCharStart(const INPUTFIELD& field, int position);
// Removes count bytes from position (both kept within the text); cursor, selection and kept position
// stay within the new length.
void RemoveText(INPUTFIELD& field, int position, int count);
// Inserts the bytes at the cursor and moves the cursor past them; the caller has made room.
void InsertAtCursor(INPUTFIELD& field, const char* bytes, int count);
// Removes whole characters from the end until extra more bytes fit; false when they never can.
bool MakeRoom(INPUTFIELD& field, int extra);

}  // namespace vorna
