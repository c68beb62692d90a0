/*
 * String helpers that step through text a whole character at a time with CharByteCount under the
 * current character-code type, so cuts and searches never land on a trail byte. Length and compare
 * work on raw bytes. FormatStringV delegates to vsnprintf, and on a cut TrimSplitCharacter drops a
 * lead byte left alone at the end.
 */
#include "core/string/string_functions.h"

#include <cstdio>
#include <cstring>

#include "core/log/log.h"
#include "core/string/char_code.h"

namespace vorna {

namespace {

constexpr int kMinRadix = 2;
constexpr int kMaxRadix = 36;

// Drops a lead byte that a cut left without its trail byte at the end of text; returns the new length.
int TrimSplitCharacter(char* text, int length) {
    const int type = GetCharCodeType();
    int last = 0;
    // last ends as the start of the final character before length.
    for (int index = 0; index < length; index += CharByteCount(text + index, type)) last = index;
    // A final character of one lead byte means the cut halved a double-byte character; e.g. length
    // 4 holding "abc" and a lead byte gives last 3, so the terminator moves to 3 and 3 is
    // returned.
    if (length > 0 && last == length - 1 && IsDoubleByteLead(static_cast<unsigned char>(text[last]), type)) {
        text[last] = '\0';
        return last;
    }
    return length;
}

}  // namespace

const char* CopyString(char* destination, const char* source) {
    const std::size_t length = std::strlen(source);
    std::memcpy(destination, source, length + 1);
    return length == 0 ? destination : source + length;
}

const char* CopyStringN(char* destination, const char* source, int count) {
    if (count <= 0) {
        destination[0] = '\0';
        return destination;
    }
    const int type = GetCharCodeType();
    int copied = 0;
    while (source[copied] != '\0') {
        const int bytes = CharByteCount(source + copied, type);
        // A double-byte character that would cross count stops the copy; e.g. count 2 with 'a' and
        // then a double-byte character copies only "a" and returns source + 1.
        if (copied + bytes > count) break;
        copied += bytes;
    }
    std::memcpy(destination, source, static_cast<std::size_t>(copied));
    destination[copied] = '\0';
    return source + copied;
}

int GetStringLength(const char* text) {
    return static_cast<int>(std::strlen(text));
}

const char* FindCharInString(const char* text, char byte) {
    const int type = GetCharCodeType();
    for (; *text != '\0'; text += CharByteCount(text, type)) {
        // Stepping by whole characters and requiring a one-byte character keeps a trail byte equal
        // to byte from matching.
        if (*text == byte && CharByteCount(text, type) == 1) return text;
    }
    return nullptr;
}

int CompareText(const char* a, const char* b) {
    return std::strcmp(a, b) == 0 ? 0 : 1;
}

int CompareTextN(const char* a, const char* b, int count) {
    if (count <= 0) return 0;
    return std::memcmp(a, b, static_cast<std::size_t>(count)) == 0 ? 0 : 1;
}

char* UpperCaseString(char* text) {
    const int type = GetCharCodeType();
    for (int bytes; (bytes = CharByteCount(text, type)) != 0; text += bytes) {
        if (bytes == 1 && *text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
    }
    return text;
}

int FormatStringV(char* buffer, std::size_t bufferSize, const char* format, va_list arguments) {
    if (bufferSize == 0) return 0;
    const int wanted = std::vsnprintf(buffer, bufferSize, format, arguments);
    if (wanted < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the whole text needed; when that exceeds room it wrote only
    // room bytes and a terminator.
    const int room = static_cast<int>(bufferSize - 1);
    return wanted <= room ? wanted : TrimSplitCharacter(buffer, room);
}

int FormatString(char* buffer, std::size_t bufferSize, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    FormatStringV(buffer, bufferSize, format, arguments);
    va_end(arguments);
    return 0;
}

char* FormatIntegerRadix(int value, char* buffer, int radix) {
    buffer[0] = '\0';
    if (radix < kMinRadix || radix > kMaxRadix) {
        WriteLogFormat("基数 %d は 2 から 36 の範囲にありません in FormatIntegerRadix", radix);
        return nullptr;
    }
    // The magnitude is taken unsigned, so the most negative int has one too.
    unsigned int magnitude =
        value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    char digits[kIntegerRadixBufferSize];
    int count = 0;
    // Digits come out least significant first and are written reversed below; e.g. 255 in radix 16
    // gives 15 then 15, so "ff".
    do {
        const unsigned int digit = magnitude % static_cast<unsigned int>(radix);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= static_cast<unsigned int>(radix);
    } while (magnitude != 0);
    char* out = buffer;
    if (value < 0) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    *out = '\0';
    return buffer;
}

}  // namespace vorna
