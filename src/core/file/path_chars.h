// How the file layer reads the bytes of an engine path: separators, and double-byte characters by the
// character-code type in force, so that a trail byte equal to '\' never splits a path.
#pragma once

#include "core/string/char_code.h"

namespace vorna {

inline bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

inline bool IsLeadByteOfType(char c, int charCodeType) {
    return IsDoubleByteLead(static_cast<unsigned char>(c), charCodeType) != 0;
}

// True when the byte starts a double-byte character under the current character-code type.
inline bool IsPathLeadByte(char c) {
    return IsLeadByteOfType(c, GetCharCodeType());
}

// Steps over one character of text (a lead byte followed by the terminator counts alone).
inline const char* NextPathChar(const char* text, int charCodeType) {
    return text + (*text == '\0' ? 1 : CharByteCount(text, charCodeType));
}

inline char UpperCaseAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace vorna
