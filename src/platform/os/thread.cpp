#include "platform/os/thread.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace plat {
namespace {

std::atomic<std::uint32_t> g_nextThreadId{1};
// The engine is linked into the program itself, so the fastest thread-local access model applies.
__attribute__((tls_model("initial-exec"))) thread_local std::uint32_t t_threadId = 0;

std::uint32_t AllocateThreadId() {
    return g_nextThreadId.fetch_add(1, std::memory_order_relaxed);
}

// Nice values for the priority levels; a thread's nice value is set through its kernel thread id.
int NiceValue(ThreadPriority priority) {
    switch (priority) {
        case ThreadPriority::Lowest:
            return 10;
        case ThreadPriority::BelowNormal:
            return 5;
        case ThreadPriority::Normal:
            return 0;
        case ThreadPriority::Highest:
            return -5;
        case ThreadPriority::TimeCritical:
            return -10;
    }
    return 0;
}

}  // namespace

std::uint32_t CurrentThreadId() {
    if (t_threadId == 0) t_threadId = AllocateThreadId();
    return t_threadId;
}

Thread::Thread() : state_(std::make_shared<State>()) {}

Thread::~Thread() {
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

bool Thread::Start(ThreadRoutine routine, void* param) {
    if (routine == nullptr || thread_.joinable()) return false;
    // A fresh state: a detached predecessor may still hold the old one.
    state_ = std::make_shared<State>();
    const std::uint32_t id = AllocateThreadId();
    id_ = id;
    state_->running = true;
    // Held until thread_ is assigned: the new thread takes it before its routine, which may destroy
    // this object.
    std::lock_guard guard(state_->mutex);
    try {
        thread_ = std::thread(&Thread::Enter, state_, id, routine, param);
    } catch (const std::system_error&) {
        state_->running = false;
        return false;
    }
    return true;
}

void Thread::Enter(std::shared_ptr<State> state, std::uint32_t id, ThreadRoutine routine, void* param) {
    t_threadId = id;
    {
        std::lock_guard guard(state->mutex);
        state->nativeTid = static_cast<int>(gettid());
        state->ApplyPriority();
    }
    routine(param);
    {
        // The kernel may hand the id to a new thread once this one has ended.
        std::lock_guard guard(state->mutex);
        state->nativeTid = 0;
    }
    state->running = false;
}

void Thread::Join() {
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
    thread_.join();
}

void Thread::SuspendSelf() {
    if (CurrentThreadId() != id_.load()) return;
    State& state = *state_;
    std::unique_lock guard(state.mutex);
    ++state.suspendCount;
    state.resumed.wait(guard, [&state] { return state.suspendCount == 0; });
}

int Thread::Resume() {
    State& state = *state_;
    std::lock_guard guard(state.mutex);
    const int previous = state.suspendCount;
    if (state.suspendCount > 0 && --state.suspendCount == 0) state.resumed.notify_all();
    return previous;
}

void Thread::SetPriority(ThreadPriority priority) {
    std::lock_guard guard(state_->mutex);
    state_->priority = priority;
    state_->ApplyPriority();
}

void Thread::State::ApplyPriority() {
    if (!priority || nativeTid == 0) return;
    // EPERM (no right to raise) and ESRCH (the thread has just ended) leave the priority as it is.
    setpriority(PRIO_PROCESS, static_cast<id_t>(nativeTid), NiceValue(*priority));
}

void SleepMilliseconds(std::uint32_t ms) {
    if (ms == 0) {
        YieldThread();
        return;
    }
    timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void YieldThread() {
    sched_yield();
}

}  // namespace plat
