/*
 * Fills the fixed-size title and class-name buffers, each copy bounded to the buffer size minus
 * one byte.
 */
#include "core/window/window_naming.h"

#include "core/string/string_functions.h"
#include "core/window/window_state.h"
#include "platform/window/window.h"

namespace vorna {

int SetWindowTitle(const char* text) {
    WINDOWSTATE& state = g_windowState;
    // A null text empties the title; the copy is made even with no window yet, so the text is kept
    // for creation.
    CopyStringN(state.title, text == nullptr ? "" : text, kWindowTextBytes - 1);
    if (state.mainWindow != nullptr) plat::SetWindowText(state.mainWindow, state.title);
    return 0;
}

void ChooseClassName(char* className, std::size_t classBytes, const char* title) {
    // A class name set earlier stays untouched; only an empty first byte counts as unset.
    if (className[0] != '\0') return;
    const int limit = static_cast<int>(classBytes) - 1;
    CopyStringN(className, title[0] != '\0' ? title : kDefaultClassName, limit);
}

void ChooseTitle(char* title, std::size_t titleBytes) {
    if (title[0] == '\0') CopyStringN(title, kDefaultTitle, static_cast<int>(titleBytes) - 1);
}

}  // namespace vorna
