/*
 * Exercises plat::Event: whether a wait consumes the signal under manual or auto reset, Clear, a
 * timed wait that runs out, and how many blocked threads one Set releases. Waits of zero only
 * poll. The threaded case uses ThreadsWaitingOn to make sure both threads are blocked before
 * signalling, so the count it checks does not depend on scheduling.
 */
#include "platform/os/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/os/clock.h"
#include "support/thread_probe.h"
#include "support/wait_until.h"

namespace {

using Reset = plat::Event::Reset;
using vorna::test::ThreadsWaitingOn;
using vorna::test::WaitUntil;

TEST(EventTest, ResetStyleDecidesWhetherASignalIsConsumed) {
    const struct {
        Reset reset;
        bool initiallySet;
        bool firstWait;
        bool secondWait;
    } cases[] = {
        {Reset::Manual, false, false, false},
        {Reset::Manual, true, true, true},
        {Reset::Auto, false, false, false},
        {Reset::Auto, true, true, false},
    };
    for (const auto& entry : cases) {
        plat::Event event(entry.reset, entry.initiallySet);
        // An auto-reset event consumes its signal on the first successful wait, so the second poll
        // fails; a manual one stays set for both.
        EXPECT_EQ(event.Wait(0), entry.firstWait);
        EXPECT_EQ(event.Wait(0), entry.secondWait);
    }
}

TEST(EventTest, ClearEndsTheSignal) {
    plat::Event event(Reset::Manual);
    event.Set();
    event.Clear();
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, TimedWaitOnAnUnsetEventWaitsItsTimeAndFails) {
    constexpr std::uint32_t kTimeoutMs = 30;
    plat::Event event(Reset::Auto);
    const std::uint32_t start = plat::TickMilliseconds();
    EXPECT_FALSE(event.Wait(kTimeoutMs));
    // Unsigned subtraction keeps the elapsed time right even across a tick wrap.
    EXPECT_GE(plat::TickMilliseconds() - start, kTimeoutMs);
}

TEST(EventTest, ManualEventReleasesEveryWaiterAutoEventOnlyOne) {
    for (const Reset reset : {Reset::Manual, Reset::Auto}) {
        plat::Event event(reset);
        std::atomic<int> released{0};
        std::thread first([&] { released += event.Wait(plat::kWaitForever) ? 1 : 0; });
        std::thread second([&] { released += event.Wait(plat::kWaitForever) ? 1 : 0; });
        // A Set before both threads block would not test how many waiters one signal releases.
        EXPECT_TRUE(WaitUntil([&] { return ThreadsWaitingOn(event) == 2; })) << "both wait before the signal";
        event.Set();
        // A waiter the signal did not release waits on.
        const int expected = reset == Reset::Manual ? 2 : 1;
        EXPECT_TRUE(WaitUntil(
            [&] { return released.load() == expected && ThreadsWaitingOn(event) == 2 - expected; }));
        EXPECT_EQ(released.load(), expected);
        // The auto event released only one waiter; a second Set frees the other so both joins
        // return.
        if (reset == Reset::Auto) event.Set();
        first.join();
        second.join();
        EXPECT_EQ(released.load(), 2);
    }
}

}  // namespace
