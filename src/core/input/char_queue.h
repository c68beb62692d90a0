// The queue of typed characters: bytes in the current character code, control codes for the editing
// keys, and the input method's results. The window procedure fills it; the key-input processing empties
// it. A double-byte character goes in whole or not at all.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace vorna {

// Control codes of the editing keys (the window procedure queues them for WM_KEYDOWN).
inline constexpr char CTRL_DELETE = 0x10;
inline constexpr char CTRL_LEFT = 0x1D;
inline constexpr char CTRL_RIGHT = 0x1C;
inline constexpr char CTRL_UP = 0x1E;
inline constexpr char CTRL_DOWN = 0x1F;
inline constexpr char CTRL_HOME = 0x1A;
inline constexpr char CTRL_END = 0x19;
inline constexpr char CTRL_PAGEUP = 0x17;
inline constexpr char CTRL_PAGEDOWN = 0x15;
// Control codes the queue carries as the window procedure receives them.
inline constexpr char CTRL_COPY = 0x03;
inline constexpr char CTRL_BACKSPACE = 0x08;
inline constexpr char CTRL_TAB = 0x09;
inline constexpr char CTRL_RETURN = 0x0D;
inline constexpr char CTRL_PASTE = 0x16;
inline constexpr char CTRL_CUT = 0x18;
inline constexpr char CTRL_ESCAPE = 0x1B;

// 0, or -1 when the queue is full (the byte is dropped).
int QueueInputChar(char byte);
// One character of one or two bytes, whole: 0, or -1 (nothing queued) when it does not fit.
int QueueInputCharacter(const char* bytes, int count);
// The printable characters of a text, whole, in order: control codes and a lead byte without its trail
// byte are left out; the rest stops at the first character that does not fit. Returns the bytes queued.
int QueueTextCharacters(const char* text, int bytes);
// One character into out (two bytes, zeroed first): its byte count, or 0 when the queue is empty or
// holds only the lead byte of a character. Step 0 only looks; step 1 takes it.
int TakeInputChar(char* out, int step);
// 1 for the control code of an editing key, else 0.
int IsControlCode(char byte);
// Bytes stored.
int CountQueuedChars();

// The window procedure's part: WM_KEYDOWN queues the code of an editing key; WM_CHAR queues a typed
// character (a lead byte waits for its trail byte, so the pair goes in together).
void QueueEditingKey(plat::WPARAM virtualKey);
void QueueTypedChar(plat::WPARAM character);

}  // namespace vorna
