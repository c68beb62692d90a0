/*
 * Tests the engine lock as a first-come, first-served recursive lock: waiters get it in the order
 * they arrived, the owner may lock again but must unlock as often, and a freed lock goes to the
 * head of the queue rather than to a newcomer. The tests never sleep for a fixed time to order
 * threads. Instead, they poll the lock's queue count under its own critical section until each
 * thread has queued. TearDown destroys the lock so no state carries into the next test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "core/lifecycle/engine_lock.h"
#include "core/thread/lock.h"
#include "core_lifecycle/engine_test_support.h"
#include "platform/os/thread.h"

namespace vorna {
namespace {

class EngineLockTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ResetEngineState(); }
    void TearDown() override { DestroyEngineLock(); }

    // The field is read while holding the lock's internal section, so the value is not taken while
    // a waiter is in the middle of changing it.
    static int ReadUnderSection(const std::int32_t& field) {
        EnterLock(&g_engineLock.section);
        const int value = field;
        LeaveLock(&g_engineLock.section);
        return value;
    }
    static int QueuedWaiters() { return ReadUnderSection(g_engineLock.queueCount); }

    // Polls every millisecond until at least count threads have queued. There is no timeout, so a
    // thread that never queues hangs the test.
    static void WaitForQueue(int count) {
        while (QueuedWaiters() < count) plat::SleepMilliseconds(1);
    }
};

TEST_F(EngineLockTest, WaitersGetTheLockInArrivalOrder) {
    std::mutex orderMutex;
    std::vector<int> order;
    auto waiter = [&](int id) {
        LockEngine();
        {
            std::lock_guard guard(orderMutex);
            order.push_back(id);
        }
        UnlockEngine();
    };

    LockEngine();
    std::vector<std::thread> threads;
    // Each thread starts only after the previous one is queued, which fixes the arrival order at
    // 0, 1, 2, 3.
    for (int id = 0; id < 4; ++id) {
        threads.emplace_back(waiter, id);
        WaitForQueue(id + 1);
    }
    UnlockEngine();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EngineLockTest, OwnerLocksAgainAndMustUnlockAsOften) {
    std::atomic<bool> otherHasIt{false};
    LockEngine();
    LockEngine();  // recursion does not block
    std::thread other([&] {
        LockEngine();
        otherHasIt = true;
        UnlockEngine();
    });
    // The other thread is known to wait only once it is counted in the queue, so the unlock below
    // is tested against a real waiter.
    WaitForQueue(1);
    UnlockEngine();
    // One unlock of two leaves it held, the other still queued.
    EXPECT_EQ(ReadUnderSection(g_engineLock.depth), 1);
    EXPECT_EQ(QueuedWaiters(), 1);
    EXPECT_FALSE(otherHasIt);
    UnlockEngine();
    other.join();
    EXPECT_TRUE(otherHasIt);
    // Once every thread has joined, nothing else touches the lock. A depth of 0 and an owner of -1
    // then mark it as free.
    EXPECT_EQ(g_engineLock.depth, 0);
    EXPECT_EQ(g_engineLock.ownerThreadId, -1);
}

TEST_F(EngineLockTest, FreeLockGoesToTheQueueHeadNotToANewcomer) {
    std::atomic<int> firstTaker{-1};
    LockEngine();
    std::thread queued([&] {
        LockEngine();
        int expected = -1;
        // Only the first thread to hold the lock replaces -1, so firstTaker records who got it
        // first.
        firstTaker.compare_exchange_strong(expected, 1);
        UnlockEngine();
    });
    WaitForQueue(1);
    UnlockEngine();
    // The lock is free now, but a waiter is queued: a newcomer must queue behind it.
    std::thread newcomer([&] {
        LockEngine();
        int expected = -1;
        firstTaker.compare_exchange_strong(expected, 2);
        UnlockEngine();
    });
    // Both threads may have started their LockEngine calls in either order. The check still
    // expects the queued thread, because a free lock with waiters must not go to the newcomer.
    queued.join();
    newcomer.join();
    EXPECT_EQ(firstTaker, 1);
}

}  // namespace
}  // namespace vorna
