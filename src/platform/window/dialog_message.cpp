#include "platform/window/dialog_message.h"

#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace plat {

namespace {

// The command a key press stands for in a dialog, or 0 for an ordinary key.
WPARAM ButtonOfKey(const Message& message) {
    if (message.message != WM_KEYDOWN) return 0;
    switch (message.wParam) {
        case VK_RETURN:
            return IDOK;
        case VK_ESCAPE:
            return IDCANCEL;
        default:
            return 0;
    }
}

}  // namespace

bool IsDialogMessage(WindowHandle dialog, const Message& message) {
    if (dialog == nullptr || message.window != dialog || !IsWindow(dialog)) return false;
    if (const WPARAM button = ButtonOfKey(message); button != 0) {
        SendMessage(dialog, WM_COMMAND, button, 0);
        return true;
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return true;
}

}  // namespace plat
