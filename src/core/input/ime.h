// The input method as the key-input module sees it: the window procedure hands it the IME messages; it
// keeps the composition (string, cursor, clauses, attributes) and the candidate list, switches the
// window's input method on and off, and restarts it after an activation change.
#pragma once

#include "platform/window/messages.h"

namespace vorna {

// WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_COMPOSITION, WM_IME_SETCONTEXT, WM_IME_NOTIFY.
plat::LRESULT HandleImeMessage(plat::WindowHandle window, std::uint32_t message, plat::WPARAM wParam,
                               plat::LPARAM lParam);
// 1 on, 0 off. Returns 0.
int EnableIme(int on);
// 1 when the window's input method is enabled.
int IsImeEnabled();
// Characters in the first bytes of a text (double-byte aware), stopping at its end.
int CountCompositionChars(const char* text, int bytes);
// Activation: with the input method enabled and open, the next key-input processing restarts it.
void RequestImeRestart();
// The restart's remaining steps: the composition is saved and cancelled, the input method closed and
// opened again, and the saved composition put back.
void RunImeRestart();
// Cuts the composition to the limits in force for the active field (none by default).
void ApplyCompositionLimits(int roomInField);
// Frees the candidate list.
void FreeCandidateList();

}  // namespace vorna
