// Recursive lock with the cost of a plain mutex when nobody else holds it: the owner may enter again,
// and the lock is free once it has left as often as it entered. Waiters are not served in any set order;
// the engine lock that must be first come first served keeps its own queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace plat {

class RecursiveLock {
  public:
    RecursiveLock() = default;
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    void Enter();
    // Must be called by the owner, once for every Enter or successful TryEnter; others change nothing.
    void Leave();
    // Enters only when the caller owns the lock or nobody holds it; true when entered.
    bool TryEnter();

  private:
    std::mutex mutex_;
    // Only the owner ever finds its own id here, so reading it without the mutex is safe.
    std::atomic<std::uint32_t> owner_{0};
    int depth_ = 0;
};

}  // namespace plat
