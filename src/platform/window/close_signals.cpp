#include "platform/window/close_signals.h"

#include <signal.h>

#include <atomic>

namespace plat::detail {

namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGINT};

// Written by the handler on whichever thread the signal lands: a lock-free atomic is safe there.
std::atomic<bool> g_closeRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void NoteCloseRequest(int /*signal*/) {
    g_closeRequested.store(true);
}

// The handler resets itself when it runs (SA_RESETHAND): a second signal before the rearm finds the
// default action.
void CatchWhereDefault(int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = NoteCloseRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void CatchCloseSignals() {
    for (const int signal : kCloseSignals) CatchWhereDefault(signal);
}

bool TakeCloseSignal() {
    return g_closeRequested.exchange(false);
}

}  // namespace plat::detail
