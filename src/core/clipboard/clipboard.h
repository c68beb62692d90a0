// Clipboard text in the engine's code page.
#pragma once

#include <cstddef>

namespace vorna {

// With a buffer: copies the text with its terminator and returns 0; -1 and a log line when it does not fit
// in bufferBytes (the buffer then holds an empty text). With a null buffer: the size to use, which is the
// text's bytes with terminator plus 1. -1 when the clipboard holds no text.
int ReadClipboardText(char* buffer, std::size_t bufferBytes);
// 0, or -1 when the clipboard cannot take the text.
int WriteClipboardText(const char* text);

}  // namespace vorna
