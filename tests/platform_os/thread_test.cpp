/*
 * Exercises plat::Thread: starting, self-suspension and the value Resume reports, priority
 * changes, restarting after Join, thread IDs, and a thread deleting its own object. SuspendTwice
 * moves a Suspender through stages 1 to 3 and suspends itself between them. The tests poll stage
 * and call Resume until it reports a suspension, so they do not depend on how fast the routine
 * reaches each SuspendSelf.
 */
#include "platform/os/thread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/os/event.h"
#include "support/thread_probe.h"
#include "support/wait_until.h"

namespace {

struct Suspender {
    plat::Thread thread;
    // Starting set lets the routine run at once; a test clears it before Start to hold the routine
    // back.
    plat::Event gate{plat::Event::Reset::Manual, true};  // the routine starts once it is set
    std::atomic<int> stage{0};
    std::atomic<std::uint32_t> seenId{0};
    // -100 lies outside the nice range, so a value still at it shows the routine never recorded
    // one.
    std::atomic<int> niceAfterResume{-100};
};

void SuspendTwice(void* param) {
    auto* self = static_cast<Suspender*>(param);
    self->gate.Wait(plat::kWaitForever);
    self->seenId = plat::CurrentThreadId();
    self->stage = 1;
    self->thread.SuspendSelf();
    // gettid gives the kernel thread ID, so getpriority reads this thread's own nice value and not
    // the process's.
    self->niceAfterResume = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    self->stage = 2;
    self->thread.SuspendSelf();
    self->stage = 3;
}

// Resumes until the thread has really reached its suspension, as the engine's callers do.
void ResumeOnceSuspended(plat::Thread& thread) {
    while (thread.Resume() == 0) plat::YieldThread();
}

TEST(ThreadTest, ResumeReportsWhetherTheThreadHadSuspendedItself) {
    Suspender suspender;
    suspender.gate.Clear();
    ASSERT_TRUE(suspender.thread.Start(&SuspendTwice, &suspender));
    EXPECT_NE(suspender.thread.Id(), 0u);
    EXPECT_EQ(suspender.thread.Resume(), 0);  // not suspended yet: nothing changes
    suspender.gate.Set();

    // Resume returns the suspension count it found, so it stays 0 until the routine reaches its
    // first SuspendSelf and then reports 1.
    int previous = 0;
    while ((previous = suspender.thread.Resume()) == 0) plat::YieldThread();
    EXPECT_EQ(previous, 1);
    while (suspender.stage.load() < 2) plat::YieldThread();
    ResumeOnceSuspended(suspender.thread);
    suspender.thread.Join();

    EXPECT_EQ(suspender.stage.load(), 3);
    // The ID the routine saw from inside must match the one the object reports.
    EXPECT_EQ(suspender.seenId.load(), suspender.thread.Id());
    EXPECT_EQ(suspender.thread.Resume(), 0);  // an ended thread is not suspended
    EXPECT_FALSE(suspender.thread.IsRunning());
}

TEST(ThreadTest, SuspendSelfFromAnotherThreadDoesNotBlockIt) {
    Suspender suspender;
    ASSERT_TRUE(suspender.thread.Start(&SuspendTwice, &suspender));
    suspender.thread.SuspendSelf();  // not the thread itself: returns at once
    ResumeOnceSuspended(suspender.thread);
    while (suspender.stage.load() < 2) plat::YieldThread();
    ResumeOnceSuspended(suspender.thread);
    suspender.thread.Join();
    EXPECT_EQ(suspender.stage.load(), 3);
}

TEST(ThreadTest, PrioritySetWhileSuspendedIsInForceAfterResume) {
    Suspender suspender;
    ASSERT_TRUE(suspender.thread.Start(&SuspendTwice, &suspender));
    while (suspender.stage.load() < 1) plat::YieldThread();
    // stage 1 is written just before the first SuspendSelf, so the priority is set around the time
    // the routine suspends.
    suspender.thread.SetPriority(plat::ThreadPriority::Lowest);
    ResumeOnceSuspended(suspender.thread);
    while (suspender.stage.load() < 2) plat::YieldThread();
    ResumeOnceSuspended(suspender.thread);
    suspender.thread.Join();
    // Lowest must show as a positive nice value that is still in force after the resume.
    EXPECT_GT(suspender.niceAfterResume.load(), 0);
}

TEST(ThreadTest, RaisingThePriorityWithoutTheRightIsHarmless) {
    Suspender suspender;
    ASSERT_TRUE(suspender.thread.Start(&SuspendTwice, &suspender));
    // Without the right to raise the priority the call must not stop the thread; it still reaches
    // stage 3.
    suspender.thread.SetPriority(plat::ThreadPriority::TimeCritical);
    ResumeOnceSuspended(suspender.thread);
    while (suspender.stage.load() < 2) plat::YieldThread();
    ResumeOnceSuspended(suspender.thread);
    suspender.thread.Join();
    EXPECT_EQ(suspender.stage.load(), 3);
}

TEST(ThreadTest, AThreadCanBeStartedAgainOnlyAfterItWasJoined) {
    Suspender suspender;
    ASSERT_TRUE(suspender.thread.Start(&SuspendTwice, &suspender));
    const std::uint32_t firstId = suspender.thread.Id();
    // A second Start while the first run has not been joined is refused.
    EXPECT_FALSE(suspender.thread.Start(&SuspendTwice, &suspender));
    ResumeOnceSuspended(suspender.thread);
    while (suspender.stage.load() < 2) plat::YieldThread();
    ResumeOnceSuspended(suspender.thread);
    suspender.thread.Join();

    // stage is reset so the waits on it below follow the new run.
    suspender.stage = 0;
    ASSERT_TRUE(suspender.thread.Start(&SuspendTwice, &suspender));
    // The restarted thread gets a new ID.
    EXPECT_NE(suspender.thread.Id(), firstId);
    ResumeOnceSuspended(suspender.thread);
    while (suspender.stage.load() < 2) plat::YieldThread();
    ResumeOnceSuspended(suspender.thread);
    suspender.thread.Join();
}

TEST(ThreadTest, CurrentThreadIdIsStableNonZeroAndDistinct) {
    constexpr int kThreads = 8;
    const std::uint32_t mine = plat::CurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(plat::CurrentThreadId(), mine);
    std::uint32_t ids[kThreads] = {};
    std::thread threads[kThreads];
    for (int index = 0; index < kThreads; ++index) {
        // Each thread writes only its own slot, and join makes the writes visible to this thread.
        threads[index] = std::thread([&ids, index] { ids[index] = plat::CurrentThreadId(); });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::uint32_t> distinct(std::begin(ids), std::end(ids));
    distinct.insert(mine);
    // The set holds the eight threads' IDs and the main thread's, so a size of nine shows they all
    // differ.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads + 1));
    EXPECT_EQ(distinct.count(0), 0u);
}

}  // namespace

namespace {

// The thread object is allocated on the heap so the routine can delete it; destroyed lets the test
// wait until that has happened.
struct SelfDestroying {
    plat::Thread* thread = nullptr;
    plat::Event destroyed{plat::Event::Reset::Manual};
};

void DestroyOwnThreadObject(void* param) {
    auto* self = static_cast<SelfDestroying*>(param);
    // The routine deletes the Thread running it; destroyed is set only afterwards, and the test
    // waits on it, so record stays alive until the routine is done with it.
    delete self->thread;
    self->destroyed.Set();
}

TEST(ThreadTest, AThreadMayDestroyItsOwnObject) {
    // Counting threads before and after shows the thread really ends after deleting its own
    // object.
    const int threadsBefore = vorna::test::CountThreads();
    SelfDestroying record;
    record.thread = new plat::Thread;
    ASSERT_TRUE(record.thread->Start(&DestroyOwnThreadObject, &record));
    EXPECT_TRUE(record.destroyed.Wait(plat::kWaitForever));
    // The detached thread finishes with its shared state, not the object, and then with the record.
    EXPECT_TRUE(vorna::test::WaitUntil([&] { return vorna::test::CountThreads() <= threadsBefore; }));
}

}  // namespace
