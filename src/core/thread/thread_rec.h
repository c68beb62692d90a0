// The engine's threads: each starts suspended on itself and runs its callback once resumed, so that the
// creator can finish setting it up (priority, bookkeeping) before it does any work.
#pragma once

#include <cstdint>

namespace plat {
class Thread;
}

namespace vorna {

struct THREADREC;
using THREADCALLBACK = void (*)(THREADREC* record, void* parameter);

struct THREADREC {
    THREADCALLBACK callback;
    // Pointer-sized, since callers hand their threads records, not only numbers.
    void* parameter;
    plat::Thread* thread;  // the thread handle; null when the record has none
    std::uint32_t threadId;
};

inline constexpr int THREADLEVEL_LOWEST = 0;
inline constexpr int THREADLEVEL_BELOW_NORMAL = 1;
inline constexpr int THREADLEVEL_NORMAL = 2;
inline constexpr int THREADLEVEL_HIGHEST = 3;

// Starts a thread that suspends itself at once; ResumeThreadRec lets it run the callback. 0 or -1.
int CreateThreadRec(THREADREC* record, THREADCALLBACK callback, void* parameter);
// The routine of every record's thread: suspends itself, then runs the callback with the record.
void StartThreadRec(void* record);
// Waits for the thread to end and releases its handle; 0, or -1 when the record has no handle or the
// thread asks to close its own handle (it would free itself while still running).
int CloseThreadHandle(THREADREC* record);
// For a thread that will never end on its own (it waits for the process to end): drops the handle
// without waiting, so nobody joins it. 0, or -1 when the caller is not the record's thread.
int ReleaseOwnThreadHandle(THREADREC* record);
int HasThreadHandle(const THREADREC* record);
// 0 lowest, 1 below normal, 2 normal, 3 highest; other levels are ignored. 0, or -1 without a thread.
int SetThreadLevel(THREADREC* record, int level);
std::uint32_t GetThreadRecId(const THREADREC* record);
// Suspends the calling thread, which must be one made by CreateThreadRec (else -1 at once).
int SuspendSelf();
// 1 when the thread had been suspended (it runs now), 0 when it was running or had not yet reached its
// suspension (nothing changes then), -1 without a thread.
int ResumeThreadRec(THREADREC* record);
int WaitMilliseconds(int ms);

}  // namespace vorna
