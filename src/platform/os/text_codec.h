// Conversion between the engine's code pages (932, 936, 949, 950) and Unicode through iconv.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

inline constexpr int kCodePageUtf8 = 65001;

// Converts a zero-terminated text, terminator included, into out (at most outBytes bytes).
// Returns the bytes written including the terminator, or 0 when the text cannot be converted or does not
// fit. With out null or outBytes 0 it returns the size needed.
std::size_t MultiByteToUtf16(int codePage, const char* text, char16_t* out, std::size_t outChars);
std::size_t Utf16ToMultiByte(int codePage, const char16_t* text, char* out, std::size_t outBytes);

// Whole-string forms for the window and font layers; invalid sequences become '?'.
std::string ToUtf8(int codePage, const std::string& text);
std::string FromUtf8(int codePage, const std::string& utf8);

}  // namespace plat
