/*
 * Wraps the platform codec's size_t converters for callers that count in int: a negative size is
 * refused before the call and an oversized count is reported as failure.
 */
#include "core/system/text_conversion.h"

#include <climits>
#include <cstddef>

#include "platform/os/text_codec.h"

namespace vorna {
namespace {

// A count above INT_MAX maps to 0, the value callers already read as failure.
int ToResult(std::size_t units) {
    return units > static_cast<std::size_t>(INT_MAX) ? 0 : static_cast<int>(units);
}

}  // namespace

int ConvertWideToMultiByte(int codePage, const char16_t* wide, char* out, int outBytes) {
    if (outBytes < 0) return 0;
    return ToResult(plat::Utf16ToMultiByte(codePage, wide, out, static_cast<std::size_t>(outBytes)));
}

int ConvertMultiByteToWide(int codePage, const char* text, char16_t* out, int outChars) {
    if (outChars < 0) return 0;
    return ToResult(plat::MultiByteToUtf16(codePage, text, out, static_cast<std::size_t>(outChars)));
}

}  // namespace vorna
