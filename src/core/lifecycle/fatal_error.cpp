#include "core/lifecycle/fatal_error.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/async/async_workers.h"
#include "core/log/log.h"
#include "core/window/window_state.h"
#include "platform/os/thread.h"

namespace vorna {
namespace {

constexpr int kFormattedErrorBytes = 1024;
constexpr int kFatalExitCode = -1;
constexpr std::uint32_t kHandOverPollMs = 10;
// How long a thread that handed its fatal error over waits for the main thread to end the process; past
// it the main thread is taken to be stuck and the process ends without the end sequence.
constexpr std::uint32_t kHandOverLimitMs = 10000;

std::atomic<FATALENDSEQUENCE> g_endSequence{nullptr};
// Set by the first fatal error that runs the end sequence; a fatal error inside it must not start it
// again.
std::atomic<int> g_endSequenceStarted{0};
// Set by a fatal error off the main thread: the main thread runs the end sequence when it next serves.
std::atomic<int> g_handedOver{0};

[[noreturn]] void EndProcess() {
    // Nothing is left to flush through the C library's exit handlers (the log is closed after every
    // text), and static destructors must not run under threads the end sequence may not have stopped.
    std::fflush(nullptr);
    std::_Exit(kFatalExitCode);
}

[[noreturn]] void RunEndSequenceAndExit() {
    const FATALENDSEQUENCE sequence = g_endSequence.load();
    if (sequence != nullptr && g_endSequenceStarted.exchange(1) == 0) sequence();
    EndProcess();
}

// The window, the device and the end sequence's waits belong to the main thread, so a fatal error
// elsewhere leaves the end to it and parks the calling thread; a worker first stops counting as one, or
// the end sequence would wait for it to end.
[[noreturn]] void HandEndToMainThread() {
    RetireCallingWorker();
    g_handedOver.store(1);
    for (std::uint32_t waited = 0; waited < kHandOverLimitMs; waited += kHandOverPollMs)
        plat::SleepMilliseconds(kHandOverPollMs);
    EndProcess();
}

}  // namespace

int SetFatalErrorEndSequence(FATALENDSEQUENCE sequence) {
    g_endSequence.store(sequence);
    return 0;
}

void ExitOnFatalError(const char* text) {
    WriteLogText(text != nullptr ? text : "");
    WriteLogText("\n");
    if (IsAsyncMainThread() == 0) HandEndToMainThread();
    RunEndSequenceAndExit();
}

int RunHandedOverFatalError() {
    if (IsAsyncMainThread() == 0) return 0;
    // An end sequence under way (this one's included: it serves workers too) ends the engine already.
    if (g_windowState.endingState == ENDINGSTATE_ENDING || g_handedOver.exchange(0) == 0) return 0;
    RunEndSequenceAndExit();
}

void ExitWithFormattedError(const char* format, ...) {
    char text[kFormattedErrorBytes];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    ExitOnFatalError(text);
}

}  // namespace vorna
