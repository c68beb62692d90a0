#include "core/lifecycle/fatal_error.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/async/async_workers.h"
#include "core/log/log.h"

namespace vorna {
namespace {

constexpr int kFormattedErrorBytes = 1024;
constexpr int kFatalExitCode = -1;

std::atomic<FATALENDSEQUENCE> g_endSequence{nullptr};
// Set by the first fatal error that runs the end sequence; a fatal error inside it must not start it
// again.
std::atomic<int> g_endSequenceStarted{0};

}  // namespace

int SetFatalErrorEndSequence(FATALENDSEQUENCE sequence) {
    g_endSequence.store(sequence);
    return 0;
}

void ExitOnFatalError(const char* text) {
    WriteLogText(text != nullptr ? text : "");
    WriteLogText("\n");
    const FATALENDSEQUENCE sequence = g_endSequence.load();
    if (sequence != nullptr && IsAsyncMainThread() && g_endSequenceStarted.exchange(1) == 0) sequence();
    // Nothing is left to flush through the C library's exit handlers (the log is closed after every
    // text), and static destructors must not run under threads the end sequence may not have stopped.
    std::fflush(nullptr);
    std::_Exit(kFatalExitCode);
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
