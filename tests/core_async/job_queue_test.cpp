// The job queue without worker threads: jobs stay where they were queued.
#include "core/async/job_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/async/async_workers.h"
#include "core/memory/tracked_memory.h"
#include "platform/os/thread.h"
#include "support/log_capture.h"

namespace vorna {
namespace {

// Every test starts the async system with the test thread as the main thread and no workers, so
// queued jobs are never taken.
class JobQueueTest : public testing::Test {
  protected:
    void SetUp() override {
        test::OpenTestLog();
        ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
    }
    void TearDown() override { ShutDownAsyncLoad(); }

    static ASYNCJOB* QueueNew() {
        // A job with no parameters; only its slot index matters here.
        ASYNCJOB* job = AllocateAsyncJob(0);
        QueueAsyncJob(job);
        return job;
    }
};

TEST_F(JobQueueTest, RemovingTheLastUsedSlotMovesTheUsedEndPastEmptySlots) {
    std::vector<ASYNCJOB*> jobs;
    for (int i = 0; i < 5; ++i) jobs.push_back(QueueNew());
    // Slots are handed out from 0 upward in queueing order.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(jobs[i]->index, i);
    EXPECT_EQ(RemoveAsyncJob(1, 0), 0);
    EXPECT_EQ(RemoveAsyncJob(3, 0), 0);
    // Slot 4 is still in use after 1 and 3 are removed, so the used end stays at 5.
    EXPECT_EQ(g_asyncLoad.usedEnd.load(), 5);
    EXPECT_EQ(RemoveAsyncJob(4, 0), 0);
    // Removing slot 4 lets the used end drop past the empty slot 3 and stop above slot 2, which is
    // in use, giving 3.
    EXPECT_EQ(g_asyncLoad.usedEnd.load(), 3);
    // A new job takes the used end, not the hole below it.
    EXPECT_EQ(QueueNew()->index, 3);
    // The remaining jobs are in slots 0, 2 and 3.
    EXPECT_EQ(CountAsyncJobs(), 3);
    for (int slot : {3, 2, 0}) EXPECT_EQ(RemoveAsyncJob(slot, 0), 0);
    EXPECT_EQ(g_asyncLoad.usedEnd.load(), 0);
    EXPECT_EQ(CountAsyncJobs(), 0);
}

TEST_F(JobQueueTest, RemovingWhatIsNotThereGivesMinusOne) {
    QueueNew();
    // Refused cases: a negative slot, an emptied slot, and slots at or past kAsyncJobSlots.
    for (int slot : {-1, 1, kAsyncJobSlots, kAsyncJobSlots + 5}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(RemoveAsyncJob(slot, 1), kAsyncJobMissing);
    }
    EXPECT_EQ(RemoveAsyncJob(0, 1), 0);
    // Removing a slot a second time is refused.
    EXPECT_EQ(RemoveAsyncJob(0, 1), kAsyncJobMissing);
}

TEST_F(JobQueueTest, OnceTheUsedEndReachesTheLastSlotTheFirstFreeSlotIsTaken) {
    for (int i = 0; i < kAsyncJobSlots; ++i) QueueNew();
    EXPECT_EQ(g_asyncLoad.usedEnd.load(), kAsyncJobSlots);
    RemoveAsyncJob(7, 0);
    RemoveAsyncJob(3, 0);
    // With the used end at the last slot, new jobs fill the lowest free slot first: 3, then 7.
    EXPECT_EQ(QueueNew()->index, 3);
    EXPECT_EQ(QueueNew()->index, 7);
}

TEST_F(JobQueueTest, AFullQueueEndsTheEngine) {
    EXPECT_EXIT(
        {
            for (int i = 0; i <= kAsyncJobSlots; ++i) QueueNew();
        },
        testing::ExitedWithCode(255), "");
    EXPECT_EQ(
        test::CountInLog(test::ReadTestLog(), "非同期読み込みデータの数が許容量を越えました終了します\r\n"),
        1);
}

TEST(JobQueue, QueueingBeforeStartUpIsRefused) {
    test::OpenTestLog();
    // Nothing owns the refused job, so the test frees it itself.
    ASYNCJOB* job = AllocateAsyncJob(4);
    EXPECT_EQ(QueueAsyncJob(job), -1);
    EXPECT_EQ(CountAsyncJobs(), 0);
    // Before start-up no slot exists, so even slot 0 is reported missing.
    EXPECT_EQ(RemoveAsyncJob(0, 0), kAsyncJobMissing);
    FreeTrackedMemory(job);
}

}  // namespace
}  // namespace vorna
