// The main thread's side of background work while a test waits: the workers' device and handle calls are
// served, as the engine's pump would serve them, until what the test waits for holds.
#pragma once

#include "core/async/job_queue.h"
#include "core/async/main_thread_call.h"
#include "support/wait_until.h"

namespace vorna::test {

// True once the condition holds; false when it still does not at the deadline.
template <class Condition>
bool ServeMainThreadCallsUntil(Condition condition) {
    return WaitUntil([&] {
        ServeMainThreadCalls();
        return condition();
    });
}

// Serves the workers until every queued job has run; false when they never end.
inline bool ServeUntilJobsEnd() {
    return ServeMainThreadCallsUntil([] { return CountAsyncJobs() == 0; });
}

}  // namespace vorna::test
