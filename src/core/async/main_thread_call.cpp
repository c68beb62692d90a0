/*
 * Lets worker threads hand callbacks to the main thread: CallOnMainThread queues a request under
 * the shared lock and suspends the worker, and ServeMainThreadCalls, on the main thread, runs
 * queued requests, clears each worker's waiting flag and wakes workers. It also wakes extra
 * workers while jobs are queued.
 */
#include "core/async/main_thread_call.h"

#include <algorithm>

#include "core/async/async_workers.h"
#include "core/lifecycle/fatal_error.h"
#include "core/system/clock.h"
#include "platform/os/thread.h"

namespace vorna {
namespace {

void RunQueuedRequests() {
    ASYNCLOADSTATE& state = g_asyncLoad;
    if (state.requestCount == 0) return;
    const int start = GetMillisecondClock();
    int ran = 0;
    // At least one request runs per call, then more only while within kMainThreadServeMs of the
    // start; the rest are shifted to the front, in order, for the next call.
    while (ran < state.requestCount && (ran == 0 || GetMillisecondClock() - start <= kMainThreadServeMs)) {
        MAINTHREADCALL* request = state.requests[ran];
        request->result = request->callback != nullptr ? request->callback(request) : 0;
        // The result is stored before the flag clears, so the woken worker reads it once resumed.
        state.workers[request->workerIndex].waitingForMain = 0;
        WakeAsyncWorker(0);
        ++ran;
    }
    std::copy(state.requests + ran, state.requests + state.requestCount, state.requests);
    state.requestCount -= ran;
}

void WakeWorkersForQueuedJobs() {
    ASYNCLOADSTATE& state = g_asyncLoad;
    if (state.jobCount == 0) return;
    // With allowedRunning 7, three jobs queued and one worker running, wanted is 3 and two wakes
    // are tried.
    const int wanted = std::min(std::max(state.allowedRunning - 1, 1), state.jobCount);
    for (int times = wanted - state.runningCount; times > 0; --times) WakeAsyncWorker(0);
}

}  // namespace

int CallOnMainThread(MAINTHREADCALL* request) {
    ASYNCLOADSTATE& state = g_asyncLoad;
    EnterLock(&state.lock);
    if (state.requestCount >= kMainThreadCallSlots) {
        LeaveLock(&state.lock);
        ExitOnFatalError(
            "非同期読み込みスレッドからメインスレッドへの処理依頼数が許容量を越えました終了します");
    }
    ASYNCWORKER* worker = FindCallingWorker();
    if (worker == nullptr) {
        LeaveLock(&state.lock);
        ExitOnFatalError("非同期読み込みスレッド以外からメインスレッドへの処理依頼が行われました");
    }
    request->result = 0;
    request->workerIndex = static_cast<std::int32_t>(worker - state.workers);
    state.requests[state.requestCount++] = request;
    worker->waitingForMain = 1;
    // Another worker may use the processor while this one waits.
    WakeAsyncWorker(1);
    MarkWorkerSuspended(worker);
    LeaveLock(&state.lock);
    SuspendSelf();
    return request->result;
}

int CallOnMainThreadIfWorker(int fromWorker, MAINTHREADCALLBACK callback, void* data) {
    MAINTHREADCALL request{callback, 0, 0, data};
    return fromWorker == 0 ? callback(&request) : CallOnMainThread(&request);
}

int ServeMainThreadCalls() {
    ASYNCLOADSTATE& state = g_asyncLoad;
    if (!state.started || state.mainThreadId.load() != plat::CurrentThreadId()) return -1;
    RunHandedOverFatalError();
    EnterLock(&state.lock);
    RunQueuedRequests();
    WakeWorkersForQueuedJobs();
    LeaveLock(&state.lock);
    return 0;
}

}  // namespace vorna
