// The engine-wide lock taken by InitializeEngine, HandleMessages and TerminateEngine: recursive for its
// owner, first come first served for everyone else. Waiters sleep on their queue entry's event; the
// critical section guards only the bookkeeping. The record lives for the whole process: a window created
// or destroyed under the lock does not touch it.
#pragma once

#include <cstdint>

#include "core/thread/lock.h"

namespace plat {
class Event;
}

namespace vorna {

inline constexpr int kEngineLockQueueSize = 4096;

struct ENGINELOCKWAITER {
    std::uint32_t threadId;
    plat::Event* event;  // manual reset, made when the lock is first used
};

struct ENGINELOCK {
    std::int32_t depth;
    std::int32_t held;
    std::int32_t ownerThreadId;  // -1 after the last release
    ENGINELOCKWAITER queue[kEngineLockQueueSize];
    std::int32_t created;
    std::int32_t queueCount;
    CRITSECTION section;
};

extern ENGINELOCK g_engineLock;

void LockEngine();
void UnlockEngine();
// Closes the waiters' events and the critical section when the lock was made; the next LockEngine makes
// it again.
void DestroyEngineLock();

}  // namespace vorna
