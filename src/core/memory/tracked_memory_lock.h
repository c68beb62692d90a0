// The allocator's lock: the innermost lock of the engine, re-entrant so that its own failure paths may
// take it again. Made on first use, since the engine has no static objects that need construction.
#pragma once

#include "platform/os/lock.h"

namespace vorna {

plat::RecursiveLock& TrackedMemoryLock();

class TrackedMemoryLockScope {
  public:
    TrackedMemoryLockScope() : lock_(TrackedMemoryLock()) { lock_.Enter(); }
    ~TrackedMemoryLockScope() { lock_.Leave(); }
    TrackedMemoryLockScope(const TrackedMemoryLockScope&) = delete;
    TrackedMemoryLockScope& operator=(const TrackedMemoryLockScope&) = delete;

  private:
    plat::RecursiveLock& lock_;
};

}  // namespace vorna
