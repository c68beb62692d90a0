#include "core/async/async_workers.h"

#include "core/memory/tracked_memory.h"
#include "core/system/clock.h"
#include "platform/os/thread.h"

namespace vorna {

ASYNCLOADSTATE g_asyncLoad;

namespace {

// Lets every new worker reach its first suspension before anyone counts on it.
constexpr int kWorkerSettleMs = 16;

ASYNCLOADSTATE& State() {
    return g_asyncLoad;
}

void FreeQueuedJobs() {
    for (ASYNCJOB*& job : State().jobs) {
        if (job != nullptr) FreeTrackedMemory(job);
        job = nullptr;
    }
}

void ResetState() {
    ASYNCLOADSTATE& state = State();
    state.started = 0;
    state.mainThreadId.store(0);
    state.endFlag.store(0);
    state.workerCount = 0;
    state.allowedRunning = 0;
    for (ASYNCWORKER& worker : state.workers) worker = ASYNCWORKER{};
    state.runningCount = 0;
    for (MAINTHREADCALL*& request : state.requests) request = nullptr;
    state.requestCount = 0;
    FreeQueuedJobs();
    state.jobCount = 0;
    state.usedEnd.store(0);
}

bool IsSuspendedCandidate(const ASYNCWORKER& worker) {
    return !worker.ended && worker.suspended && !worker.waitingForMain && HasThreadHandle(&worker.thread);
}

// A worker whose main-thread request was served and that waits to go on with its job; the oldest job
// first.
ASYNCWORKER* ChooseServedWorker() {
    ASYNCWORKER* best = nullptr;
    for (int i = 0; i < State().workerCount; ++i) {
        ASYNCWORKER& worker = State().workers[i];
        if (IsSuspendedCandidate(worker) && worker.busy &&
            (best == nullptr || worker.currentJob->timeStamp < best->currentJob->timeStamp)) {
            best = &worker;
        }
    }
    return best;
}

// The worker that has slept longest.
ASYNCWORKER* ChooseIdleWorker() {
    ASYNCWORKER* best = nullptr;
    for (int i = 0; i < State().workerCount; ++i) {
        ASYNCWORKER& worker = State().workers[i];
        if (IsSuspendedCandidate(worker) && (best == nullptr || worker.suspendTime < best->suspendTime)) {
            best = &worker;
        }
    }
    return best;
}

ASYNCWORKER* ChooseWorkerToWake(bool servedOnly) {
    ASYNCWORKER* served = ChooseServedWorker();
    if (served != nullptr || servedOnly) return served;
    return ChooseIdleWorker();
}

// Resumes one worker while fewer than allowed + extra run. servedOnly limits the choice to workers that
// go on with a job, for a worker that found nothing to take: waking an idle one would only hand the
// search on, and idle workers would keep waking each other for as long as any job runs.
void WakeWorker(int extra, bool servedOnly) {
    ASYNCLOADSTATE& state = State();
    if (!state.started) return;
    EnterLock(&state.lock);
    if (state.runningCount < state.allowedRunning + extra) {
        for (ASYNCWORKER* worker; (worker = ChooseWorkerToWake(servedOnly)) != nullptr;) {
            const int resumed = ResumeThreadRec(&worker->thread);
            if (resumed == 1) {
                worker->suspended = 0;
                ++state.runningCount;
                break;
            }
            if (resumed < 0) break;
            // Flagged but not yet suspended: it gets there without the lock, so the resume is retried.
            plat::YieldThread();
        }
    }
    LeaveLock(&state.lock);
}

// The waiting job with the oldest time stamp; among equal stamps the one in the highest slot.
ASYNCJOB* TakeOldestWaitingJob() {
    ASYNCJOB* oldest = nullptr;
    const int usedEnd = State().usedEnd.load();
    for (int slot = 0; slot < usedEnd; ++slot) {
        ASYNCJOB* job = State().jobs[slot];
        if (job != nullptr && !job->running && (oldest == nullptr || job->timeStamp <= oldest->timeStamp)) {
            oldest = job;
        }
    }
    if (oldest != nullptr) oldest->running = 1;
    return oldest;
}

// Runs one waiting job on the worker; false when none waits.
bool RunOneJob(ASYNCWORKER* worker) {
    EnterLock(&State().lock);
    ASYNCJOB* job = TakeOldestWaitingJob();
    if (job != nullptr) {
        worker->busy = 1;
        worker->currentJob = job;
    }
    LeaveLock(&State().lock);
    if (job == nullptr) return false;
    if (job->callback != nullptr) job->callback(job);
    EnterLock(&State().lock);
    RemoveAsyncJob(job->index, 0);
    worker->busy = 0;
    worker->currentJob = nullptr;
    LeaveLock(&State().lock);
    return true;
}

}  // namespace

void MarkWorkerSuspended(ASYNCWORKER* worker) {
    worker->suspended = 1;
    worker->suspendTime = GetMillisecondClock();
    --State().runningCount;
}

int StartUpAsyncLoad(std::uint32_t mainThreadId) {
    if (State().started) return -1;
    ResetState();
    State().mainThreadId.store(mainThreadId);
    InitLock(&State().lock);
    State().started = 1;
    return 0;
}

int StartAsyncLoadThreads(int logicalProcessors) {
    ASYNCLOADSTATE& state = State();
    if (!state.started || state.workerCount != 0) return -1;
    state.workerCount = kAsyncWorkerCount;
    state.allowedRunning = logicalProcessors < 2 ? 1 : logicalProcessors - 1;
    for (ASYNCWORKER& worker : state.workers) {
        if (CreateThreadRec(&worker.thread, EnterAsyncWorker, &worker) != 0) return -1;
        SetThreadLevel(&worker.thread, THREADLEVEL_LOWEST);
        EnterLock(&state.lock);
        worker.suspended = 1;
        worker.suspendTime = GetMillisecondClock();
        LeaveLock(&state.lock);
    }
    WaitMilliseconds(kWorkerSettleMs);
    return 0;
}

int StopAsyncLoadThreads() {
    ASYNCLOADSTATE& state = State();
    if (!state.started) return 0;
    state.endFlag.store(1);
    for (ASYNCWORKER& worker : state.workers) {
        if (!HasThreadHandle(&worker.thread)) continue;
        for (;;) {
            EnterLock(&state.lock);
            const int ended = worker.ended;
            const int running = state.runningCount;
            LeaveLock(&state.lock);
            if (ended) break;
            ServeMainThreadCalls();
            if (running == 0) WakeAsyncWorker(0);
            WaitMilliseconds(1);
        }
        // Under the lock: workers still about look at each other's records.
        EnterLock(&state.lock);
        CloseThreadHandle(&worker.thread);
        LeaveLock(&state.lock);
    }
    return 0;
}

int ShutDownAsyncLoad() {
    if (!State().started) return -1;
    StopAsyncLoadThreads();
    DeleteLock(&State().lock);
    ResetState();
    return 0;
}

int WakeAsyncWorker(int extra) {
    WakeWorker(extra, false);
    return 0;
}

int RunAsyncWorker(ASYNCWORKER* worker) {
    ASYNCLOADSTATE& state = State();
    while (!state.endFlag.load()) {
        if (state.usedEnd.load() != 0) {
            if (RunOneJob(worker)) continue;
            // Nothing left to take: a worker whose main-thread request was served may go on instead.
            WakeWorker(1, true);
        }
        EnterLock(&state.lock);
        MarkWorkerSuspended(worker);
        LeaveLock(&state.lock);
        SuspendSelf();
    }
    EnterLock(&state.lock);
    worker->ended = 1;
    --state.runningCount;
    LeaveLock(&state.lock);
    return 0;
}

void EnterAsyncWorker(THREADREC*, void* worker) {
    RunAsyncWorker(static_cast<ASYNCWORKER*>(worker));
}

int IsAsyncMainThread() {
    const std::uint32_t mainThreadId = State().mainThreadId.load();
    return mainThreadId == 0 || mainThreadId == plat::CurrentThreadId() ? 1 : 0;
}

ASYNCWORKER* FindCallingWorker() {
    const std::uint32_t self = plat::CurrentThreadId();
    for (int i = 0; i < State().workerCount; ++i) {
        ASYNCWORKER& worker = State().workers[i];
        if (GetThreadRecId(&worker.thread) == self) return &worker;
    }
    return nullptr;
}

int RetireCallingWorker() {
    ASYNCLOADSTATE& state = State();
    EnterLock(&state.lock);
    ASYNCWORKER* worker = FindCallingWorker();
    if (worker != nullptr) {
        worker->ended = 1;
        // No longer running either: the others are woken to end by the count of running workers.
        --state.runningCount;
        ReleaseOwnThreadHandle(&worker->thread);
    }
    LeaveLock(&state.lock);
    return worker != nullptr ? 0 : -1;
}

}  // namespace vorna
