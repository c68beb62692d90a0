/*
 * Moves text between the system clipboard, which SDL holds as UTF-8, and the window layer's code
 * page. Both directions first bring up the video through AcquireVideo and fail when that fails.
 */
#include "platform/window/clipboard.h"

#include <SDL.h>

#include "platform/os/text_codec.h"
#include "platform/window/window_system.h"

namespace plat {

bool ReadClipboardText(std::string* text) {
    if (text == nullptr || !detail::AcquireVideo()) return false;
    bool found = false;
    if (SDL_HasClipboardText() == SDL_TRUE) {
        char* utf8 = SDL_GetClipboardText();
        if (utf8 != nullptr) {
            *text = FromUtf8(detail::WindowCodePage(), utf8);
            found = true;
        }
        SDL_free(utf8);
    }
    return found;
}

bool WriteClipboardText(const char* text) {
    if (text == nullptr || !detail::AcquireVideo()) return false;
    const std::string utf8 = ToUtf8(detail::WindowCodePage(), text);
    const bool written = SDL_SetClipboardText(utf8.c_str()) == 0;
    return written;
}

}  // namespace plat
