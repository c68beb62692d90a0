// Threads as the engine expects them: a thread may suspend itself, and resuming it reports the suspend
// count it had before, so a caller can tell whether the thread had really reached its suspension.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace plat {

enum class ThreadPriority { Lowest, BelowNormal, Normal, Highest, TimeCritical };

using ThreadRoutine = void (*)(void* param);

class Thread {
  public:
    Thread();
    // Waits for the routine to return; a thread that destroys its own object runs on detached.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the routine on a new thread; false when the system refuses a thread or this one was
    // started and not yet joined. Id() is valid as soon as this returns.
    bool Start(ThreadRoutine routine, void* param);
    // Waits until the routine has returned. Does nothing when called by the thread itself.
    void Join();
    bool IsRunning() const { return state_->running.load(); }
    // The CurrentThreadId the routine sees; 0 before the first Start.
    std::uint32_t Id() const { return id_.load(); }

    // Suspends the calling thread until Resume brings its count back to 0. Does nothing unless called
    // by this thread.
    void SuspendSelf();
    // Lowers the suspend count; returns the count before the call (0: the thread was not suspended, or
    // has not reached its suspension yet).
    int Resume();
    // Best effort: raising a priority needs privileges the process may lack; the refusal is ignored.
    // A priority set before the thread has begun is applied when it begins.
    void SetPriority(ThreadPriority priority);

  private:
    // Shared with the running thread, so that it stays valid for the thread even when the object is
    // destroyed before the routine returns.
    struct State {
        std::mutex mutex;
        std::condition_variable resumed;
        int suspendCount = 0;
        int nativeTid = 0;  // 0 while the thread has not begun or has ended
        std::optional<ThreadPriority> priority;
        std::atomic<bool> running{false};

        void ApplyPriority();
    };

    static void Enter(std::shared_ptr<State> state, std::uint32_t id, ThreadRoutine routine, void* param);

    std::thread thread_;
    std::shared_ptr<State> state_;
    std::atomic<std::uint32_t> id_{0};
};

// A small integer identifying the calling thread, never 0, unique while the process runs. A thread-local
// read after the first call.
std::uint32_t CurrentThreadId();
void SleepMilliseconds(std::uint32_t ms);
void YieldThread();

}  // namespace plat
