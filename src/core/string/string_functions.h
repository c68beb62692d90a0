// The engine's own string functions, used everywhere instead of the standard library's. Functions that
// walk characters take the lead-byte rule from the current character-code type, so a double-byte
// character is never split and its trail byte never matches a single-byte search.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace vorna {

// Copies source with its terminator. Returns the address of the source's terminator, or destination
// when the source is empty.
const char* CopyString(char* destination, const char* source);
// Copies at most count bytes, stopping at the terminator and before a double-byte character that would
// not fit whole, and always writes a terminator after them. Returns the source address where copying
// stopped; a count of 0 or less writes an empty text and returns destination.
const char* CopyStringN(char* destination, const char* source, int count);
int GetStringLength(const char* text);
// The first single-byte character equal to byte, or null; trail bytes never match.
const char* FindCharInString(const char* text, char byte);
// 0 when equal, 1 when they differ.
int CompareText(const char* a, const char* b);
// Compares exactly count bytes, also past a terminator; 0 when equal, 1 otherwise.
int CompareTextN(const char* a, const char* b, int count);
// ASCII a..z to A..Z in place, double-byte characters untouched. Returns the terminator's address.
char* UpperCaseString(char* text);

// printf-style formatting into a buffer of bufferSize bytes (terminator included). A text that does not
// fit is cut, never inside a double-byte character. Returns the bytes written, terminator excluded.
int FormatStringV(char* buffer, std::size_t bufferSize, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));
// The same with the arguments inline; returns 0.
int FormatString(char* buffer, std::size_t bufferSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Room FormatIntegerRadix needs for any value and radix: 32 binary digits, a sign and the terminator.
inline constexpr std::size_t kIntegerRadixBufferSize = 34;
// value in radix 2..36 ("0" for zero, "-" before negatives, digits above 9 as a..z) into a buffer of
// kIntegerRadixBufferSize bytes; returns the buffer. A radix out of range leaves an empty text, logs and
// returns null.
char* FormatIntegerRadix(int value, char* buffer, int radix);

}  // namespace vorna
