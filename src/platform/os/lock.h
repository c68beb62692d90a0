// Recursive lock: the owner may enter again; other threads wait in arrival order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat {

class RecursiveLock {
  public:
    RecursiveLock() = default;
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    void Enter();
    // Must be called by the owner, once for every Enter or successful TryEnter.
    void Leave();
    // Enters only when the caller owns the lock or nobody holds or waits for it; true when entered.
    bool TryEnter();
    // Threads queued in Enter right now.
    int WaiterCount();

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::uint32_t owner_ = 0;  // CurrentThreadId of the owner, 0 when free
    int depth_ = 0;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t servingTicket_ = 0;
};

}  // namespace plat
