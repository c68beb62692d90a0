// Recursive lock: the owner may enter again; other threads wait in arrival order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace plat {

class RecursiveLock {
public:
    RecursiveLock() = default;
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    void Enter();
    void Leave();
    // Enters only when no other thread holds the lock; true when entered.
    bool TryEnter();

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    int depth_ = 0;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t servingTicket_ = 0;
};

}  // namespace plat
