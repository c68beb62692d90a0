/*
 * Holds the process-wide character-code type and code page in relaxed atomics, and classifies
 * bytes by the lead-byte rule of a type. A byte's kind depends on what precedes it, so
 * GetDoubleBytePosKind walks from the start of the text, one character at a time.
 */
#include "core/string/char_code.h"

#include <atomic>

namespace vorna {

namespace {

// Set once at window creation, read by every text walk on any thread.
std::atomic<int> g_charCodeType{0};
std::atomic<int> g_charCodePage{0};

bool IsShiftJisLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

int SetCharCodeType(int type) {
    g_charCodeType.store(type, std::memory_order_relaxed);
    return 0;
}

int GetCharCodeType() {
    return g_charCodeType.load(std::memory_order_relaxed);
}

int SetCharCodePage(int codePage) {
    g_charCodePage.store(codePage, std::memory_order_relaxed);
    return 0;
}

int GetCharCodePage() {
    return g_charCodePage.load(std::memory_order_relaxed);
}

int IsDoubleByteLead(unsigned char byte, int type) {
    switch (type) {
        case CHARCODE_KOREAN:
        case CHARCODE_TRADCHINESE:
        case CHARCODE_SIMPCHINESE:
            return byte >= 0x80 ? 1 : 0;
        default:
            return IsShiftJisLead(byte) ? 1 : 0;
    }
}

int GetDoubleBytePosKind(const char* text, int position, int type) {
    if (position < 0) return -1;
    // e.g. for a lead byte, a trail byte and 'a', position 1: at index 0 bytes is 2, so position
    // equals index + 1 and 2 is returned.
    for (int index = 0; text[index] != '\0';) {
        const int bytes = CharByteCount(text + index, type);
        if (position == index) return bytes == 2 ? 1 : 0;
        if (bytes == 2 && position == index + 1) return 2;
        index += bytes;
    }
    return -1;
}

}  // namespace vorna
