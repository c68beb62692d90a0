// Work a background worker hands to the main thread (device calls above all): the worker queues a
// request and suspends itself until the main thread has run it and stored the result.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kMainThreadCallSlots = 32;  // one per worker
// How long one ServeMainThreadCalls may spend on requests before it leaves the rest for later.
inline constexpr int kMainThreadServeMs = 2;

struct MAINTHREADCALL;
using MAINTHREADCALLBACK = int (*)(MAINTHREADCALL* request);

struct MAINTHREADCALL {
    MAINTHREADCALLBACK callback;
    std::int32_t workerIndex;  // filled by CallOnMainThread
    std::int32_t result;       // the callback's result, stored by ServeMainThreadCalls
    // The caller's own arguments, usually a record on the worker's stack that outlives the call.
    void* data;
};

// Runs the request on the main thread and returns its result. Only a worker may call it; from any other
// thread, or with every request slot taken, the engine ends.
int CallOnMainThread(MAINTHREADCALL* request);
// Runs the queued requests (oldest first, for about 2 ms) and wakes workers for queued jobs. 0, or -1
// when not called on the main thread.
int ServeMainThreadCalls();

// The one dispatch of work that may come from a worker: with fromWorker 0 the caller is the main thread
// and call() runs at once; otherwise call() runs on the main thread through CallOnMainThread while the
// worker waits, so call may refer to the worker's locals (out-parameters among them).
template <typename Call>
int CallOnMainThreadIfWorker(int fromWorker, Call call) {
    if (fromWorker == 0) return call();
    MAINTHREADCALL request{[](MAINTHREADCALL* pending) { return (*static_cast<Call*>(pending->data))(); }, 0,
                           0, &call};
    return CallOnMainThread(&request);
}

}  // namespace vorna
