// Background-loading jobs: a load packs its arguments into a job and queues it; a worker thread later
// runs the job's callback. Jobs wait in a queue of fixed slots and run oldest time stamp first.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kAsyncJobSlots = 32768;
// RemoveAsyncJob's results besides 0.
inline constexpr int kAsyncJobMissing = -1;
inline constexpr int kAsyncJobRunning = -2;

struct ASYNCJOB;
using ASYNCJOBCALLBACK = int (*)(ASYNCJOB* job);

struct ASYNCJOB {
    std::int32_t index;      // queue slot
    std::int32_t running;    // 1 once a worker took it
    std::int32_t timeStamp;  // millisecond clock when queued
    ASYNCJOBCALLBACK callback;
    // The packed parameters follow (job_params.h).
};

// A job with room for that many parameter bytes, or null (logged).
ASYNCJOB* AllocateAsyncJob(int paramBytes);
// Queues the job and lets a worker start on it. Ends the engine when every slot is taken. 0.
int QueueAsyncJob(ASYNCJOB* job);
// 0 when the job in that slot was removed and freed, kAsyncJobMissing when the slot holds no job,
// kAsyncJobRunning when it runs and spareRunning asked to leave it.
int RemoveAsyncJob(int index, int spareRunning);
int CountAsyncJobs();

}  // namespace vorna
