/*
 * Checks plat::RecursiveLock: the owning thread may enter repeatedly and must leave as often as it
 * entered, other threads are shut out until the last leave, a leave from a thread that does not
 * own it is ignored, and threads entering twice in turn never overlap.
 */
#include "platform/os/lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/os/thread.h"

namespace {

TEST(RecursiveLockTest, OwnerEntersAgainAndOthersWaitForTheLastLeave) {
    plat::RecursiveLock lock;
    lock.Enter();
    // TryEnter by the owner succeeds and counts as an entry, so with the Enter calls around it the
    // owner holds three entries and needs three leaves.
    EXPECT_TRUE(lock.TryEnter());
    lock.Enter();

    // TryEnter runs on a fresh thread because the owner's own TryEnter would succeed recursively.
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

TEST(RecursiveLockTest, ThreadsTakingTurnsNeverOverlap) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    plat::RecursiveLock lock;
    int inside = 0;
    int overlaps = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                lock.Enter();
                lock.Enter();
                // inside is a plain int guarded only by the lock, so any count above 1 means two
                // threads were inside at once.
                if (++inside != 1) ++overlaps;
                --inside;
                lock.Leave();
                lock.Leave();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(overlaps, 0);
}

}  // namespace
