/*
 * Builds reentrancy on a plain mutex from the owner's thread id and an entry depth, both written
 * only while the mutex is held.
 */
#include "platform/os/lock.h"

#include "platform/os/thread.h"

namespace plat {

void RecursiveLock::Enter() {
    const std::uint32_t self = CurrentThreadId();
    if (owner_.load(std::memory_order_relaxed) == self) {
        ++depth_;
        return;
    }
    mutex_.lock();
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
}

void RecursiveLock::Leave() {
    if (owner_.load(std::memory_order_relaxed) != CurrentThreadId()) return;
    if (--depth_ > 0) return;
    // The owner id is cleared before unlocking so that this thread's next Enter does not take the
    // depth path without the mutex.
    owner_.store(0, std::memory_order_relaxed);
    mutex_.unlock();
}

bool RecursiveLock::TryEnter() {
    const std::uint32_t self = CurrentThreadId();
    if (owner_.load(std::memory_order_relaxed) == self) {
        ++depth_;
        return true;
    }
    if (!mutex_.try_lock()) return false;
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
    return true;
}

}  // namespace plat
