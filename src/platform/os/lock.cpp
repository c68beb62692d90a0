#include "platform/os/lock.h"

#include "platform/os/thread.h"

namespace plat {

void RecursiveLock::Enter() {
    const std::uint32_t self = CurrentThreadId();
    std::unique_lock guard(mutex_);
    if (owner_ == self) {
        ++depth_;
        return;
    }
    const std::uint64_t ticket = nextTicket_++;
    released_.wait(guard, [&] { return owner_ == 0 && servingTicket_ == ticket; });
    ++servingTicket_;
    owner_ = self;
    depth_ = 1;
}

void RecursiveLock::Leave() {
    std::lock_guard guard(mutex_);
    if (owner_ != CurrentThreadId()) return;
    if (--depth_ > 0) return;
    owner_ = 0;
    // Every waiter checks its ticket, so all of them must hear of the release.
    released_.notify_all();
}

bool RecursiveLock::TryEnter() {
    const std::uint32_t self = CurrentThreadId();
    std::lock_guard guard(mutex_);
    if (owner_ == self) {
        ++depth_;
        return true;
    }
    if (owner_ != 0 || servingTicket_ != nextTicket_) return false;
    ++nextTicket_;
    ++servingTicket_;
    owner_ = self;
    depth_ = 1;
    return true;
}

int RecursiveLock::WaiterCount() {
    std::lock_guard guard(mutex_);
    return static_cast<int>(nextTicket_ - servingTicket_);
}

}  // namespace plat
