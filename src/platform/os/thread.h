// Threads as the engine expects them: a thread may suspend itself, and resuming it reports the suspend
// count it had before, so a caller can tell whether the thread had really reached its suspension.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {

enum class ThreadPriority { Lowest, BelowNormal, Normal, Highest, TimeCritical };

using ThreadRoutine = void (*)(void* param);

class Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the routine on a new thread; false when the system refuses a thread.
    bool Start(ThreadRoutine routine, void* param);
    // Waits until the routine has returned. Must not be called by the thread itself.
    void Join();
    bool IsRunning() const;
    std::uint32_t Id() const { return id_.load(); }

    // Suspends the calling thread, which must be this one, until ResumeThread brings its count to 0.
    void SuspendSelf();
    // Lowers the suspend count; returns the count before the call (0: the thread was not suspended).
    int Resume();
    // Best effort: the system may refuse raising a priority without privileges.
    void SetPriority(ThreadPriority priority);

private:
    static void Enter(Thread* self, ThreadRoutine routine, void* param);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable resumed_;
    int suspendCount_ = 0;
    std::atomic<std::uint32_t> id_{0};
    std::atomic<int> nativeTid_{0};
    std::atomic<bool> running_{false};
};

// A small integer identifying the calling thread, never 0, unique while the process runs.
std::uint32_t CurrentThreadId();
void SleepMilliseconds(std::uint32_t ms);
void YieldThread();

}  // namespace plat
