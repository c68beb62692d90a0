// The allocator's lock: the innermost lock of the engine, re-entrant so that its own failure paths and
// the log's long texts may take it again. Every block of the engine passes through it, so the re-entry
// test is inline and needs no thread-id look-up: each thread counts its own depth in thread-local
// storage, and only the outermost entry and exit touch the mutex. Constant-initialised, since blocks may
// be allocated before and freed after every static object's life.
#pragma once

#include <mutex>

namespace vorna {

class TrackedMemoryLock {
  public:
    static void Enter() {
        if (depth_++ == 0) mutex_.lock();
    }
    static void Leave() {
        if (--depth_ == 0) mutex_.unlock();
    }

  private:
    static constinit inline std::mutex mutex_;
    static constinit inline thread_local int depth_ = 0;
};

class TrackedMemoryLockScope {
  public:
    TrackedMemoryLockScope() { TrackedMemoryLock::Enter(); }
    ~TrackedMemoryLockScope() { TrackedMemoryLock::Leave(); }
    TrackedMemoryLockScope(const TrackedMemoryLockScope&) = delete;
    TrackedMemoryLockScope& operator=(const TrackedMemoryLockScope&) = delete;
};

}  // namespace vorna
