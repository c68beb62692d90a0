#include "platform/os/lock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/thread.h"

namespace {

void WaitUntil(const auto& condition) {
    while (!condition()) plat::SleepMilliseconds(1);
}

TEST(RecursiveLockTest, OwnerEntersAgainAndOthersWaitForTheLastLeave) {
    plat::RecursiveLock lock;
    lock.Enter();
    EXPECT_TRUE(lock.TryEnter());
    lock.Enter();

    const auto otherThreadCanEnter = [&lock] {
        bool entered = false;
        std::thread other([&] {
            entered = lock.TryEnter();
            if (entered) lock.Leave();
        });
        other.join();
        return entered;
    };
    EXPECT_FALSE(otherThreadCanEnter());
    lock.Leave();
    lock.Leave();
    EXPECT_FALSE(otherThreadCanEnter());
    lock.Leave();
    EXPECT_TRUE(otherThreadCanEnter());
}

TEST(RecursiveLockTest, LeaveByAThreadThatDoesNotOwnTheLockChangesNothing) {
    plat::RecursiveLock lock;
    lock.Enter();
    std::thread([&] { lock.Leave(); }).join();
    bool entered = true;
    std::thread([&] { entered = lock.TryEnter(); }).join();
    EXPECT_FALSE(entered);
    lock.Leave();
}

TEST(RecursiveLockTest, WaitersEnterInArrivalOrder) {
    constexpr int kWaiters = 6;
    plat::RecursiveLock lock;
    std::mutex orderMutex;
    std::vector<int> order;
    std::vector<std::thread> waiters;

    lock.Enter();
    for (int index = 0; index < kWaiters; ++index) {
        waiters.emplace_back([&, index] {
            lock.Enter();
            {
                std::lock_guard guard(orderMutex);
                order.push_back(index);
            }
            lock.Leave();
        });
        WaitUntil([&] { return lock.WaiterCount() == index + 1; });
    }
    lock.Leave();
    for (std::thread& waiter : waiters) waiter.join();

    std::vector<int> expected;
    for (int index = 0; index < kWaiters; ++index) expected.push_back(index);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(lock.WaiterCount(), 0);
}

}  // namespace
