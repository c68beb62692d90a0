// The background-loading machinery: 32 worker threads at the lowest priority, of which at most
// (logical processors - 1, at least 1) run at once, fed from the job queue.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/async/job_queue.h"
#include "core/async/main_thread_call.h"
#include "core/thread/lock.h"
#include "core/thread/thread_rec.h"

namespace vorna {

inline constexpr int kAsyncWorkerCount = 32;

struct ASYNCWORKER {
    THREADREC thread;
    std::int32_t ended;
    std::int32_t busy;            // runs a job
    std::int32_t waitingForMain;  // suspended until its main-thread request has run
    std::int32_t suspended;
    std::int32_t suspendTime;  // ms, when it last suspended itself
    ASYNCJOB* currentJob;
};

// Everything but the two atomics is guarded by the lock.
struct ASYNCLOADSTATE {
    std::int32_t started;
    std::atomic<std::uint32_t> mainThreadId;
    std::atomic<std::int32_t> endFlag;
    std::int32_t workerCount;
    std::int32_t allowedRunning;
    ASYNCWORKER workers[kAsyncWorkerCount];
    std::int32_t runningCount;
    CRITSECTION lock;
    MAINTHREADCALL* requests[kMainThreadCallSlots];
    std::int32_t requestCount;
    ASYNCJOB* jobs[kAsyncJobSlots];
    std::int32_t jobCount;
    std::atomic<std::int32_t> usedEnd;  // one past the highest used job slot; read by idle workers
};

extern ASYNCLOADSTATE g_asyncLoad;

// 0, or -1 when already started: records the main thread and sets up the lock.
int StartUpAsyncLoad(std::uint32_t mainThreadId);
// Creates the 32 workers, suspended; the processor count decides how many may run at once. 0 or -1.
int StartAsyncLoadThreads(int logicalProcessors);
// Ends every worker, serving their main-thread calls until each has ended. 0.
int StopAsyncLoadThreads();
// Deletes the lock and frees jobs still queued; 0, or -1 when not started.
int ShutDownAsyncLoad();
// Resumes at most one suspended worker while fewer than allowed + extra run. 0.
int WakeAsyncWorker(int extra);
int RunAsyncWorker(ASYNCWORKER* worker);
// Under the lock, before the worker suspends itself, so that a resume that comes too early is seen (and
// retried) by WakeAsyncWorker.
void MarkWorkerSuspended(ASYNCWORKER* worker);
void EnterAsyncWorker(THREADREC* record, void* worker);
// 1 on the main thread recorded at start-up (or while none is recorded), else 0.
int IsAsyncMainThread();
// The worker whose thread calls, or null.
ASYNCWORKER* FindCallingWorker();
// The calling worker counts as ended and lets go of its handle, so that stopping the workers does not
// wait for it; for a worker that stays parked until the process ends. -1 when the caller is no worker.
int RetireCallingWorker();

}  // namespace vorna
