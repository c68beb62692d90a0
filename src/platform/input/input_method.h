// The input-method (IME) functions the engine binds by name, over SDL's text editing. The system's input
// method composes text; SDL reports the composition as it changes and the result as typed text. Here the
// composition becomes the input context of the window, announced to the window procedure with
// WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION and WM_IME_ENDCOMPOSITION; the result reaches the window as
// characters (WM_CHAR, from the window layer), as a window that leaves result strings to the system gets
// it. SDL offers no candidate lists, so every candidate list is empty.
//
// A window takes part once the engine has named it here (WINNLSEnableIME or ImmGetContext). Its input
// method starts enabled and closed; a composition opens it.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace plat {

using InputContext = void*;

// ImmGetCompositionStringA and ImmSetCompositionStringA: what to read or write.
inline constexpr std::uint32_t GCS_COMPSTR = 0x0008;
inline constexpr std::uint32_t GCS_COMPATTR = 0x0010;
inline constexpr std::uint32_t GCS_COMPCLAUSE = 0x0020;
inline constexpr std::uint32_t GCS_CURSORPOS = 0x0080;
inline constexpr std::uint32_t GCS_RESULTSTR = 0x0800;
inline constexpr std::uint32_t SCS_SETSTR = 0x0009;
inline constexpr std::int32_t IMM_ERROR_NODATA = -1;
inline constexpr std::int32_t IMM_ERROR_GENERAL = -2;

// Composition attributes, one byte per byte of the composition.
inline constexpr std::uint8_t ATTR_INPUT = 0;
inline constexpr std::uint8_t ATTR_TARGET_CONVERTED = 1;

// ImmNotifyIME.
inline constexpr std::uint32_t NI_COMPOSITIONSTR = 0x0015;
inline constexpr std::uint32_t CPS_CANCEL = 0x0004;

// WM_IME_NOTIFY: wParam.
inline constexpr WPARAM IMN_CHANGECANDIDATE = 0x0003;
inline constexpr WPARAM IMN_CLOSECANDIDATE = 0x0004;
inline constexpr WPARAM IMN_OPENCANDIDATE = 0x0005;
inline constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;
inline constexpr WPARAM IMN_SETCANDIDATEPOS = 0x0009;

struct CandidateList {
    std::uint32_t size;  // bytes of the whole list
    std::uint32_t style;
    std::uint32_t count;
    std::uint32_t selection;
    std::uint32_t pageStart;
    std::uint32_t pageSize;
    std::uint32_t offsets[1];  // count offsets of the candidate strings from the list's start
};

// Null for a null window. A context stays valid for the life of the process.
InputContext ImmGetContext(WindowHandle window);
int ImmReleaseContext(WindowHandle window, InputContext context);
int ImmGetOpenStatus(InputContext context);
// Closing cancels a composition; either change is announced with WM_IME_NOTIFY IMN_SETOPENSTATUS.
int ImmSetOpenStatus(InputContext context, int open);
int ImmGetConversionStatus(InputContext context, std::uint32_t* conversion, std::uint32_t* sentence);
// NI_COMPOSITIONSTR with CPS_CANCEL drops the composition (and the system's); other actions are refused.
int ImmNotifyIME(InputContext context, std::uint32_t action, std::uint32_t index, std::uint32_t value);
// Bytes of the list; always 0, as SDL reports no candidates.
std::uint32_t ImmGetCandidateListA(InputContext context, std::uint32_t index, CandidateList* list,
                                   std::uint32_t bufferBytes);
// GCS_COMPSTR, GCS_RESULTSTR, GCS_COMPATTR and GCS_COMPCLAUSE copy at most bufferBytes and return the
// bytes copied, or with no buffer the bytes there are; GCS_CURSORPOS returns the cursor's byte offset in
// the composition. IMM_ERROR_GENERAL for an unknown context or index.
std::int32_t ImmGetCompositionStringA(InputContext context, std::uint32_t index, void* buffer,
                                      std::uint32_t bufferBytes);
// SCS_SETSTR makes the text the composition (SDL cannot hand it to the system's input method, so only
// this context shows it).
int ImmSetCompositionStringA(InputContext context, std::uint32_t index, const void* composition,
                             std::uint32_t compositionBytes, const void* reading, std::uint32_t readingBytes);
// Enables or disables the window's input method; returns the previous state (1 enabled). A disabled
// input method reports no composition.
int WINNLSEnableIME(WindowHandle window, int enable);

}  // namespace plat
