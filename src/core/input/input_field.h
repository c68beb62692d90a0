// Key-input fields: a line of text the user edits in place, with a byte-offset cursor, an optional
// selection, a maximum length in bytes and limits on the kind of character it takes. Handles are of
// type HTYPE_KEYINPUT over a fixed table of 256 fields. The active field takes the typed characters
// (ProcessKeyInput, once per pump pass).
//
// Nothing in this program draws a field: the display colours of KEYINPUTDISPLAY (made through the
// engine's MakeScreenColor hook) and the cursor blink are kept for a drawing that text could do.
#pragma once

#include "core/input/key_input_state.h"

namespace vorna {

inline constexpr int KEYINPUT_EDITING = 0;
inline constexpr int KEYINPUT_FINISHED = 1;
inline constexpr int KEYINPUT_CANCELLED = 2;

// A new empty field taking up to maxLength bytes: its handle, or -1 (logged) when maxLength is not
// positive or all 256 are in use.
int MakeKeyInput(int maxLength, int escapeCancels, int singleByteOnly, int digitsOnly, int doubleByteOnly);
// -1 for a handle that is not a live field; else 0. Deleting the last field switches the input method off.
int DeleteKeyInput(int handle);
// Every field, the pasted-text block and the candidate list go. Returns 0.
int DeleteAllKeyInputs();
// The field of a live handle, else null.
INPUTFIELD* FindKeyInput(int handle);

// Makes the field the one that takes typed characters (-1: none) and starts it editing again; the input
// method is on for fields that take double-byte characters. 0, or -1 for a bad handle.
int SetActiveKeyInput(int handle);
// KEYINPUT_EDITING, _FINISHED or _CANCELLED; -1 for a bad handle.
int CheckKeyInput(int handle);
// Copies the text (cut at a whole character to fit bufferBytes with its terminator). 0 or -1.
int GetKeyInputText(int handle, char* buffer, int bufferBytes);
// Replaces the text (whole characters within the maximum length); the cursor goes to its end and the
// selection is cleared. 0 or -1.
int SetKeyInputText(int handle, const char* text);
// Byte offset, moved back to the start of a character and kept within the text. 0 or -1.
int SetKeyInputCursor(int handle, int position);
int GetKeyInputCursor(int handle);
// start -1 clears the selection; the ends are kept within the text. 0 or -1.
int SetKeyInputSelection(int handle, int start, int end);
int GetKeyInputSelection(int handle, int* start, int* end);

// Removes the selected text (ends in either order); the cursor goes to its start. Nothing without a
// selection.
void DeleteSelectedText(INPUTFIELD& field);
// Editing of the active field from the typed characters. 0, or -1 when the active handle is not valid.
int ProcessKeyInput();

}  // namespace vorna
