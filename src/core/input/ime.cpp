/*
 * Handles the input-method window messages for the key-input module and keeps the composition
 * string, cursor, clauses, attributes and candidate list in g_keyInput. Input-method functions are
 * reached through g_winApi pointers that are checked for null before use. Each context taken with
 * ImmGetContext is released in the same function. A finished composition's result is pushed into
 * the character queue. After IMN_SETOPENSTATUS the default procedure acts first, messages are
 * pumped briefly, and only then is the open status read. RunImeRestart and ApplyCompositionLimits
 * act on the main window's context when the key-input processing calls them.
 */
#include "core/input/ime.h"
#include "core/system/system_info.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/input/char_queue.h"
#include "core/input/key_input_state.h"
#include "core/lifecycle/fatal_error.h"
#include "core/lifecycle/message_pump.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/string/char_code.h"
#include "core/system/clock.h"
#include "core/system/system_information.h"
#include "core/winapi/winapi_table.h"
#include "core/window/window_state.h"
#include "platform/window/message_queue.h"

namespace vorna {

namespace {

constexpr std::uint64_t kOpenStatusPumpMicroseconds = 2000;
constexpr int kRestartSteps = 4;

// The three functions every path here needs. Other optional ones are checked where they are used.
bool HasImeFunctions() {
    const WINAPITABLE& api = g_winApi;
    return api.ImmGetContext != nullptr && api.ImmReleaseContext != nullptr &&
           api.ImmGetCompositionStringA != nullptr;
}

bool IsNewerThanXp() {
    return g_systemInfo.osVersionCode > OSVER_WINXP;
}

void ClearComposition() {
    KEYINPUTSTATE& state = g_keyInput;
    state.composition[0] = '\0';
    state.compositionCursor = 0;
    state.clauseCount = 0;
    state.attributeLength = 0;
}

void ReadComposition(InputContextHandle context) {
    KEYINPUTSTATE& state = g_keyInput;
    // At most kCompositionBytes - 1 bytes are read, so the terminator always fits. A negative
    // return is clamped to 0 and leaves an empty string.
    const std::int32_t bytes = g_winApi.ImmGetCompositionStringA(context, plat::GCS_COMPSTR,
                                                                 state.composition, kCompositionBytes - 1);
    state.composition[std::clamp(bytes, 0, kCompositionBytes - 1)] = '\0';
}

void QueueResult(InputContextHandle context) {
    char result[kCompositionBytes];
    const std::int32_t bytes =
        g_winApi.ImmGetCompositionStringA(context, plat::GCS_RESULTSTR, result, sizeof result);
    // Only the printable characters of the result reach the queue, and queuing stops at the first
    // character that does not fit.
    if (bytes > 0) QueueTextCharacters(result, bytes);
}

plat::LRESULT OnComposition(plat::WindowHandle window, plat::LPARAM lParam) {
    if (!HasImeFunctions()) return 0;
    InputContextHandle context = g_winApi.ImmGetContext(window);
    if (context == nullptr) return 0;
    KEYINPUTSTATE& state = g_keyInput;
    if ((lParam & plat::GCS_COMPSTR) != 0) ReadComposition(context);
    if ((lParam & plat::GCS_RESULTSTR) != 0) {
        QueueResult(context);
        // Read again after the result is taken, so that the stored composition shows what remains.
        ReadComposition(context);
    }
    if ((lParam & plat::GCS_CURSORPOS) != 0) {
        const std::int32_t position =
            g_winApi.ImmGetCompositionStringA(context, plat::GCS_CURSORPOS, nullptr, 0);
        // The cursor position comes back in bytes and is stored as characters. Example: a cursor
        // after two double-byte characters is at byte 4 and is stored as 2.
        state.compositionCursor = CountCompositionChars(state.composition, position);
    }
    if ((lParam & plat::GCS_COMPCLAUSE) != 0) {
        const std::int32_t bytes =
            g_winApi.ImmGetCompositionStringA(context, plat::GCS_COMPCLAUSE, state.clauses, kClauseBytes);
        // Clause offsets are 32-bit values, so a 12-byte answer gives a clauseCount of 3. A
        // negative answer gives 0.
        state.clauseCount = std::max(bytes, 0) / static_cast<std::int32_t>(sizeof(std::uint32_t));
    }
    if ((lParam & plat::GCS_COMPATTR) != 0) {
        const std::int32_t bytes =
            g_winApi.ImmGetCompositionStringA(context, plat::GCS_COMPATTR, state.attributes, kAttributeBytes);
        state.attributeLength = std::max(bytes, 0);
    }
    g_winApi.ImmReleaseContext(window, context);
    return 0;
}

void StoreCandidateList(plat::WindowHandle window, InputContextHandle context) {
    KEYINPUTSTATE& state = g_keyInput;
    // A first call without a buffer asks only for the size needed.
    const std::uint32_t bytes = g_winApi.ImmGetCandidateListA(context, 0, nullptr, 0);
    if (bytes == 0) {
        WriteLogFormat("漢字変換候補のデータサイズが０でした  DefHWND:%llx IMC:%llx",
                       static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)),
                       static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(context)));
        return;
    }
    // The old list is freed only once a non-zero size is known, so a zero-size answer keeps the
    // previous list.
    FreeCandidateList();
    state.candidates = static_cast<plat::CandidateList*>(AllocTrackedMemory(bytes, __FILE__, __LINE__));
    if (state.candidates == nullptr) {
        // Failing to allocate the list ends the program with the message.
        ExitWithFormattedError(
            "漢字変換候補を保存するメモリの確保に失敗しました( 確保しようとしたサイズ %d バイト )",
            static_cast<int>(bytes));
    }
    state.candidateBytes = static_cast<std::int32_t>(bytes);
    // If the fetch into the new buffer fails, the list is freed rather than kept unfilled.
    if (g_winApi.ImmGetCandidateListA(context, 0, state.candidates, bytes) == 0) {
        FreeCandidateList();
        WriteLogFormat("漢字変換候補の取得に失敗しました  BufSize:%d", static_cast<int>(bytes));
    }
}

// Lets the system act on the change first, then serves messages for about 2 ms so that the change has
// arrived before the state is read.
void FollowOpenStatus(plat::WindowHandle window, std::uint32_t message, plat::WPARAM wParam,
                      plat::LPARAM lParam) {
    KEYINPUTSTATE& state = g_keyInput;
    // The flag stops a nested IMN_SETOPENSTATUS, delivered while messages are pumped below, from
    // starting a second round.
    if (state.handlingOpenStatus != 0) return;
    state.handlingOpenStatus = 1;
    plat::DefWindowProc(window, message, wParam, lParam);
    const std::uint64_t start = GetMicrosecondClock();
    // Ends after about 2 ms, or as soon as PumpWindowMessages returns non-zero.
    while (GetMicrosecondClock() - start < kOpenStatusPumpMicroseconds && PumpWindowMessages() == 0) {
    }
    // imeOpen keeps its old value when the function or the context is unavailable.
    if (g_winApi.ImmGetOpenStatus != nullptr && HasImeFunctions()) {
        InputContextHandle context = g_winApi.ImmGetContext(window);
        if (context != nullptr) {
            state.imeOpen = g_winApi.ImmGetOpenStatus(context) != 0 ? 1 : 0;
            g_winApi.ImmReleaseContext(window, context);
        }
    }
    state.handlingOpenStatus = 0;
}

plat::LRESULT OnNotify(plat::WindowHandle window, std::uint32_t message, plat::WPARAM wParam,
                       plat::LPARAM lParam) {
    switch (wParam) {
        case plat::IMN_CHANGECANDIDATE:
        case plat::IMN_OPENCANDIDATE:
        case plat::IMN_SETCANDIDATEPOS:
            if (g_winApi.ImmGetCandidateListA != nullptr && HasImeFunctions()) {
                InputContextHandle context = g_winApi.ImmGetContext(window);
                if (context != nullptr) {
                    StoreCandidateList(window, context);
                    g_winApi.ImmReleaseContext(window, context);
                }
            }
            return 0;
        case plat::IMN_CLOSECANDIDATE:
            FreeCandidateList();
            return 0;
        case plat::IMN_SETOPENSTATUS:
            FollowOpenStatus(window, message, wParam, lParam);
            return 0;
        default:
            return plat::DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

plat::LRESULT HandleImeMessage(plat::WindowHandle window, std::uint32_t message, plat::WPARAM wParam,
                               plat::LPARAM lParam) {
    KEYINPUTSTATE& state = g_keyInput;
    state.imeMessageSeen = 1;
    ResetCursorBlink();
    switch (message) {
        case plat::WM_IME_STARTCOMPOSITION:
            state.compositionCursor = 0;
            state.composing = 1;
            // On systems newer than XP, the start of a composition is taken to mean the input
            // method is open, and its end (below) that it is closed.
            if (IsNewerThanXp() && state.imeOpen == 0) state.imeOpen = 1;
            return 0;
        case plat::WM_IME_ENDCOMPOSITION:
            ClearComposition();
            state.composing = 0;
            if (IsNewerThanXp() && state.imeOpen == 1) state.imeOpen = 0;
            return 0;
        case plat::WM_IME_COMPOSITION:
            return OnComposition(window, lParam);
        case plat::WM_IME_SETCONTEXT:
            // The system draws no input-method windows of its own over the engine's.
            return plat::DefWindowProc(window, message, wParam, 0);
        case plat::WM_IME_NOTIFY:
            return OnNotify(window, message, wParam, lParam);
        default:
            return 0;
    }
}

int EnableIme(int on) {
    KEYINPUTSTATE& state = g_keyInput;
    const int wanted = on != 0 ? 1 : 0;
    // Asking for the state already in force does nothing, so the window is not told again.
    if (state.imeEnabled == wanted) return 0;
    state.imeEnabled = wanted;
    if (g_winApi.WINNLSEnableIME != nullptr && g_windowState.mainWindow != nullptr) {
        g_winApi.WINNLSEnableIME(g_windowState.mainWindow, wanted);
    }
    // Switching off also drops the candidate list and the composition, so none of either is kept
    // from before.
    if (wanted == 0) {
        FreeCandidateList();
        ClearComposition();
        state.composing = 0;
    }
    return 0;
}

int IsImeEnabled() {
    return g_keyInput.imeEnabled;
}

int CountCompositionChars(const char* text, int bytes) {
    const int type = GetCharCodeType();
    int count = 0;
    // Stops at bytes or at the terminator, whichever comes first. A double-byte character counts
    // once even when its second byte lies past bytes, so bytes 1 over such a character gives 1.
    for (int position = 0; position < bytes && text[position] != '\0'; ++count) {
        position += CharByteCount(text + position, type);
    }
    return count;
}

void RequestImeRestart() {
    KEYINPUTSTATE& state = g_keyInput;
    // Only step 1 is ever requested here. RunImeRestart then runs steps 1 to kRestartSteps in a
    // single call.
    if (state.imeEnabled == 1 && state.imeOpen == 1) state.imeRestartStep = 1;
}

void RunImeRestart() {
    KEYINPUTSTATE& state = g_keyInput;
    // The step is cleared before the checks, so a skipped restart is not tried again on the next
    // processing.
    const int first = state.imeRestartStep;
    state.imeRestartStep = 0;
    const plat::WindowHandle window = g_windowState.mainWindow;
    const WINAPITABLE& api = g_winApi;
    if (first == 0 || window == nullptr || !HasImeFunctions() || api.ImmNotifyIME == nullptr ||
        api.ImmSetOpenStatus == nullptr || api.ImmSetCompositionStringA == nullptr) {
        return;
    }
    // saved stays empty when step 1 has no context, and the last step then sets an empty
    // composition.
    char saved[kCompositionBytes] = {};
    for (int step = first; step <= kRestartSteps; ++step) {
        InputContextHandle context = api.ImmGetContext(window);
        // A step whose context cannot be had is skipped, but the later steps still run.
        if (context == nullptr) continue;
        switch (step) {
            case 1: {
                const std::int32_t bytes =
                    api.ImmGetCompositionStringA(context, plat::GCS_COMPSTR, saved, kCompositionBytes - 1);
                saved[std::clamp(bytes, 0, kCompositionBytes - 1)] = '\0';
                api.ImmNotifyIME(context, plat::NI_COMPOSITIONSTR, plat::CPS_CANCEL, 0);
                break;
            }
            case 2:
                api.ImmSetOpenStatus(context, 0);
                break;
            case 3:
                api.ImmSetOpenStatus(context, 1);
                break;
            default:
                api.ImmSetCompositionStringA(context, plat::SCS_SETSTR, saved,
                                             static_cast<std::uint32_t>(std::strlen(saved)), nullptr, 0);
                break;
        }
        api.ImmReleaseContext(window, context);
    }
}

void ApplyCompositionLimits(int roomInField) {
    KEYINPUTSTATE& state = g_keyInput;
    int limit = -1;
    // With limitCompositionToRoom set, the limit is the room left in the field, never negative. A
    // positive maxCompositionBytes caps it further. Example: room 5 with max 8 gives 5; no room
    // limit with max 8 gives 8. The limit stays -1, and nothing is cut, when neither applies.
    if (state.limitCompositionToRoom != 0) limit = std::max(roomInField, 0);
    if (state.maxCompositionBytes > 0)
        limit = limit < 0 ? state.maxCompositionBytes : std::min(limit, state.maxCompositionBytes);
    const plat::WindowHandle window = g_windowState.mainWindow;
    if (limit < 0 || window == nullptr || !HasImeFunctions() || g_winApi.ImmNotifyIME == nullptr ||
        g_winApi.ImmSetCompositionStringA == nullptr) {
        return;
    }
    InputContextHandle context = g_winApi.ImmGetContext(window);
    if (context == nullptr) return;
    char text[kCompositionBytes];
    const std::int32_t bytes =
        g_winApi.ImmGetCompositionStringA(context, plat::GCS_COMPSTR, text, kCompositionBytes - 1);
    text[std::clamp(bytes, 0, kCompositionBytes - 1)] = '\0';
    if (bytes > limit) {
        // The longest run of whole characters within the limit.
        const int type = GetCharCodeType();
        int kept = 0;
        // Keeps only whole characters. Example: limit 5 and three double-byte characters, so kept
        // goes 0, 2, 4 and stops because 4 + 2 exceeds 5.
        while (text[kept] != '\0' && kept + CharByteCount(text + kept, type) <= limit)
            kept += CharByteCount(text + kept, type);
        // The composition is cancelled first and then set again to the kept prefix.
        g_winApi.ImmNotifyIME(context, plat::NI_COMPOSITIONSTR, plat::CPS_CANCEL, 0);
        g_winApi.ImmSetCompositionStringA(context, plat::SCS_SETSTR, text, static_cast<std::uint32_t>(kept),
                                          nullptr, 0);
    }
    g_winApi.ImmReleaseContext(window, context);
}

void FreeCandidateList() {
    KEYINPUTSTATE& state = g_keyInput;
    FreeTrackedMemory(state.candidates);
    // Pointer and size are reset, so the list reads as absent afterwards.
    state.candidates = nullptr;
    state.candidateBytes = 0;
}

}  // namespace vorna
