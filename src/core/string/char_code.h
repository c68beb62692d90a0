// The character-code setting and the lead-byte rule every double-byte aware text walk follows.
#pragma once

#include "vorna.h"  // the CHARCODE_ values

namespace vorna {

// The type is one of the CHARCODE_ values of vorna.h; the code page is the system's number for it.
// Both start at 0 and are chosen at window creation unless a type was set before.
int SetCharCodeType(int type);
int GetCharCodeType();
int SetCharCodePage(int codePage);
int GetCharCodePage();

// 1 when the byte starts a double-byte character under the given type, else 0. The Korean and Chinese
// types take every byte with the high bit set; every other type the Shift-JIS lead ranges.
int IsDoubleByteLead(unsigned char byte, int type);

// Kind of the byte at position: 1 a lead byte, 2 a trail byte, 0 a single-byte character, -1 at or
// past the end. A lead byte directly before the terminator is a single-byte character.
int GetDoubleBytePosKind(const char* text, int position, int type);

// Bytes of the character that starts at text under the given type: 2 for a complete double-byte
// character, else 1 (0 at the terminator). Every walk steps with this, so none passes a terminator.
inline int CharByteCount(const char* text, int type) {
    if (*text == '\0') return 0;
    return (IsDoubleByteLead(static_cast<unsigned char>(*text), type) && text[1] != '\0') ? 2 : 1;
}

}  // namespace vorna
