// Modeless dialogs: a dialog is a window of this layer whose messages its owner's message loop hands to
// IsDialogMessage first. Windows here have no children, so a dialog's messages are its own window's.
#pragma once

#include "platform/window/messages.h"

namespace plat {

// The command IDs (WM_COMMAND, low word of wParam) of a dialog's default and cancel buttons.
inline constexpr WPARAM IDOK = 1;
inline constexpr WPARAM IDCANCEL = 2;

// True when the message belongs to the dialog, which then received it: Enter and Escape pressed in the
// dialog as IDOK and IDCANCEL commands, everything else translated and dispatched to its procedure. False
// (and nothing done) for another window's message or a dialog that does not exist.
bool IsDialogMessage(WindowHandle dialog, const Message& message);

}  // namespace plat
