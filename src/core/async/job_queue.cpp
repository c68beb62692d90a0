/*
 * Allocates job blocks and keeps them in the fixed slot array of g_asyncLoad under its lock,
 * tracking the job count and usedEnd, one past the highest used slot, so workers scan only that
 * far. New jobs go to usedEnd, so slots fill upward and a freed slot below the end is reused only
 * once usedEnd reaches the slot limit.
 */
#include "core/async/job_queue.h"

#include <climits>

#include "core/async/async_workers.h"
#include "core/lifecycle/fatal_error.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/system/clock.h"

namespace vorna {
namespace {

// Room the job block keeps behind the packed bytes.
constexpr long long kJobTailBytes = 4;

int FirstFreeJobSlot() {
    int slot = 0;
    while (g_asyncLoad.jobs[slot] != nullptr) ++slot;
    return slot;
}

// Only removing the last used slot moves the end; with slots 0 and 2 used and slot 2 removed, the
// walk stops at slot 0 and usedEnd becomes 1.
void MoveUsedEndBack(int removedSlot) {
    if (removedSlot != g_asyncLoad.usedEnd.load() - 1) return;
    int end = removedSlot;
    while (end > 0 && g_asyncLoad.jobs[end - 1] == nullptr) --end;
    g_asyncLoad.usedEnd.store(end);
}

}  // namespace

ASYNCJOB* AllocateAsyncJob(int paramBytes) {
    // Summed in long long so a large paramBytes cannot overflow before the INT_MAX check; the
    // block comes back zeroed.
    const long long blockBytes = static_cast<long long>(sizeof(ASYNCJOB)) + paramBytes + kJobTailBytes;
    void* block = nullptr;
    if (paramBytes >= 0 && blockBytes <= INT_MAX) {
        block = AllocTrackedMemoryZeroed(static_cast<std::size_t>(blockBytes), "", 0);
    }
    if (block == nullptr) {
        WriteLogFormat("非同期読み込みデータを格納するメモリ領域 %dByte の確保に失敗しました",
                       static_cast<int>(blockBytes));
    }
    return static_cast<ASYNCJOB*>(block);
}

int QueueAsyncJob(ASYNCJOB* job) {
    if (!g_asyncLoad.started) return WriteLogText("非同期読み込み処理が開始されていません\n");
    EnterLock(&g_asyncLoad.lock);
    if (g_asyncLoad.jobCount >= kAsyncJobSlots) {
        LeaveLock(&g_asyncLoad.lock);
        ExitOnFatalError("非同期読み込みデータの数が許容量を越えました終了します");
    }
    const int usedEnd = g_asyncLoad.usedEnd.load();
    // FirstFreeJobSlot always finds a null slot here because jobCount was checked to be below the
    // slot limit.
    const int slot = usedEnd < kAsyncJobSlots ? usedEnd : FirstFreeJobSlot();
    job->index = slot;
    job->running = 0;
    job->timeStamp = GetMillisecondClock();
    if (slot == usedEnd) g_asyncLoad.usedEnd.store(usedEnd + 1);
    g_asyncLoad.jobs[slot] = job;
    ++g_asyncLoad.jobCount;
    WakeAsyncWorker(0);
    LeaveLock(&g_asyncLoad.lock);
    return 0;
}

int RemoveAsyncJob(int index, int spareRunning) {
    if (!g_asyncLoad.started || index < 0 || index >= kAsyncJobSlots) return kAsyncJobMissing;
    EnterLock(&g_asyncLoad.lock);
    ASYNCJOB* job = g_asyncLoad.jobs[index];
    int result = kAsyncJobMissing;
    // Workers call this with spareRunning 0 after the job's callback returns, which removes and
    // frees their own running job.
    if (job != nullptr && job->running && spareRunning) {
        result = kAsyncJobRunning;
    } else if (job != nullptr) {
        --g_asyncLoad.jobCount;
        g_asyncLoad.jobs[index] = nullptr;
        MoveUsedEndBack(index);
        FreeTrackedMemory(job);
        result = 0;
    }
    LeaveLock(&g_asyncLoad.lock);
    return result;
}

int CountAsyncJobs() {
    if (!g_asyncLoad.started) return 0;
    EnterLock(&g_asyncLoad.lock);
    const int count = g_asyncLoad.jobCount;
    LeaveLock(&g_asyncLoad.lock);
    return count;
}

}  // namespace vorna
