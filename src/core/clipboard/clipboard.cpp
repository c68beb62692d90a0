/*
 * Copies the platform clipboard's text into a caller buffer, or with a null buffer reports the
 * size to allocate, and puts caller text on the clipboard.
 */
#include "core/clipboard/clipboard.h"

#include <cstring>
#include <string>

#include "core/log/log.h"
#include "platform/window/clipboard.h"

namespace vorna {

int ReadClipboardText(char* buffer, std::size_t bufferBytes) {
    std::string text;
    if (!plat::ReadClipboardText(&text)) return -1;
    const std::size_t needed = text.size() + 1;
    if (buffer == nullptr) return static_cast<int>(needed + 1);
    if (bufferBytes < needed) {
        // An empty text is left so the buffer never holds a partial copy.
        if (bufferBytes > 0) buffer[0] = '\0';
        return WriteLogFormat(
            "クリップボードのテキスト %d byte がバッファ %d byte に収まりません in ReadClipboardText",
            static_cast<int>(needed), static_cast<int>(bufferBytes));
    }
    std::memcpy(buffer, text.c_str(), needed);
    return 0;
}

int WriteClipboardText(const char* text) {
    if (text == nullptr || !plat::WriteClipboardText(text)) return -1;
    return 0;
}

}  // namespace vorna
