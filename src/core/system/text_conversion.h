// Conversion of whole zero-terminated texts between a code page and wide (UTF-16) text.
#pragma once

#include <cstdint>

namespace vorna {

// Both convert the text with its terminator. Result: the units written (terminator included); with a
// size of 0 the units needed; 0 when the code page is unknown, the text is null, the size negative or the
// result does not fit.
int ConvertWideToMultiByte(int codePage, const char16_t* wide, char* out, int outBytes);
int ConvertMultiByteToWide(int codePage, const char* text, char16_t* out, int outChars);

}  // namespace vorna
