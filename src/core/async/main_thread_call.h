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
// and callback runs at once; otherwise it runs on the main thread through CallOnMainThread while the
// worker waits. callback reads its arguments from data, which may be the worker's locals.
int CallOnMainThreadIfWorker(int fromWorker, MAINTHREADCALLBACK callback, void* data);

// The same for a callable, so that call may refer to the caller's locals (out-parameters among them).
template <typename Call>
int CallOnMainThreadIfWorker(int fromWorker, Call call) {
    return CallOnMainThreadIfWorker(
        fromWorker, [](MAINTHREADCALL* request) { return (*static_cast<Call*>(request->data))(); }, &call);
}

}  // namespace vorna
