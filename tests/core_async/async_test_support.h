// Shared pieces of the background-loading tests: a gate jobs wait at, bounded waits on the test thread
// (which is the engine's main thread here) and a main-thread request that records where it ran.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "core/async/async_workers.h"
#include "core/async/job_params.h"
#include "platform/os/thread.h"
#include "support/main_thread_service.h"

namespace vorna::test {

class Gate {
  public:
    void Open() {
        std::lock_guard guard(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void Close() {
        std::lock_guard guard(mutex_);
        open_ = false;
    }
    void Wait() {
        std::unique_lock guard(mutex_);
        opened_.wait(guard, [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Polls the condition, serving main-thread calls meanwhile when asked to.
inline bool WaitFor(const std::function<bool()>& condition, bool serve = true) {
    return serve ? ServeMainThreadCallsUntil(condition) : WaitUntil(condition);
}

inline int ReadUnderAsyncLock(const std::int32_t& field) {
    EnterLock(&g_asyncLoad.lock);
    const int value = field;
    LeaveLock(&g_asyncLoad.lock);
    return value;
}

inline int RunningWorkers() {
    return ReadUnderAsyncLock(g_asyncLoad.runningCount);
}
inline int QueuedRequests() {
    return ReadUnderAsyncLock(g_asyncLoad.requestCount);
}

inline ASYNCJOB* MakeJob(ASYNCJOBCALLBACK callback, int id) {
    int size = 0;
    PutJobParamInt(nullptr, &size, id);
    ASYNCJOB* job = AllocateAsyncJob(size);
    int offset = 0;
    PutJobParamInt(job, &offset, id);
    job->callback = callback;
    return job;
}

inline int JobId(ASYNCJOB* job) {
    int offset = 0;
    return GetJobParamInt(job, &offset);
}

struct CallRecord {
    int input;
    std::uint32_t servedOn;
};

// Returns 42 + the input, and notes the thread it ran on.
inline int RecordMainThreadCall(MAINTHREADCALL* request) {
    auto* record = static_cast<CallRecord*>(request->data);
    record->servedOn = plat::CurrentThreadId();
    return 42 + record->input;
}

}  // namespace vorna::test
