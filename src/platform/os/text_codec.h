// Conversion between the engine's code pages (932, 936, 949, 950) and Unicode through iconv.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace plat {

inline constexpr int kCodePageSystemDefault = 0;  // the system's code page: 932 here
inline constexpr int kCodePageOemDefault = 1;     // the OEM code page: 932 here
inline constexpr int kCodePageShiftJis = 932;
inline constexpr int kCodePageSimplifiedChinese = 936;
inline constexpr int kCodePageKorean = 949;
inline constexpr int kCodePageTraditionalChinese = 950;
inline constexpr int kCodePageUtf8 = 65001;

// True for the code pages the functions below accept.
bool IsSupportedCodePage(int codePage);

// Convert a zero-terminated text, terminator included. A sequence the source code page does not define,
// or a character the target code page lacks, becomes '?'. Return the units written including the
// terminator; with out null or the size 0 they return the units needed instead. 0 when the code page is
// not supported, a text is null or the result does not fit.
std::size_t MultiByteToUtf16(int codePage, const char* text, char16_t* out, std::size_t outChars);
std::size_t Utf16ToMultiByte(int codePage, const char16_t* text, char* out, std::size_t outBytes);

// Whole-string forms for the window and font layers, with the same replacement; an unsupported code
// page gives an empty text.
std::string ToUtf8(int codePage, const std::string& text);
std::string FromUtf8(int codePage, const std::string& utf8);

// A text of one of the code pages above in a character set named as iconv names it (a locale's codeset,
// say), with the same replacement: one '?' for each character that set lacks. Null when the code page is
// not supported or iconv does not know the set.
std::optional<std::string> ToCharset(int codePage, const std::string& text, const char* charset);

}  // namespace plat
