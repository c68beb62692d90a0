// The workers at work. The test thread is the engine's main thread throughout.
#include "core/async/async_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "async_test_support.h"
#include "core/handle/handle_table.h"
#include "support/log_capture.h"

namespace vorna {
namespace {

using test::WaitFor;

test::Gate g_gate;
std::mutex g_recordMutex;
std::vector<int> g_finishOrder;
std::set<std::uint32_t> g_workerThreads;
std::atomic<int> g_started;
std::atomic<int> g_runningNow;
std::atomic<int> g_mostAtOnce;
std::atomic<bool> g_plainJobRan;

test::CallRecord g_call;
std::atomic<int> g_callResult;
std::atomic<bool> g_callDone;

HANDLETABLE g_table;
int g_loadHandle;
std::atomic<bool> g_loadReachedEnd;
int g_pendingAtDelete;

// Starts, waits at the gate, then notes that it finished.
int GatedJob(ASYNCJOB* job) {
    {
        std::lock_guard guard(g_recordMutex);
        g_workerThreads.insert(plat::CurrentThreadId());
    }
    const int now = ++g_runningNow;
    int most = g_mostAtOnce.load();
    while (now > most && !g_mostAtOnce.compare_exchange_weak(most, now)) {
    }
    ++g_started;
    g_gate.Wait();
    --g_runningNow;
    std::lock_guard guard(g_recordMutex);
    g_finishOrder.push_back(test::JobId(job));
    return 0;
}

int PlainJob(ASYNCJOB*) {
    g_plainJobRan = true;
    return 0;
}

// Hands work to the main thread and keeps its result.
int CallingJob(ASYNCJOB*) {
    MAINTHREADCALL request{test::RecordMainThreadCall, 0, 0, &g_call};
    g_callResult = CallOnMainThread(&request);
    g_callDone = true;
    return 0;
}

// Loads into g_loadHandle: waits until the handle counts the load, needs the main thread, grows the entry
// (which moves it) while the deleting thread waits, then ends the pending load as a loader does.
int LoadingJob(ASYNCJOB*) {
    g_gate.Wait();
    MAINTHREADCALL request{test::RecordMainThreadCall, 0, 0, &g_call};
    g_callResult = CallOnMainThread(&request);
    ResizeHandleEntry(&g_table, g_loadHandle, 1 << 20);
    g_loadReachedEnd = true;
    RemovePendingLoad(&g_table, g_loadHandle);
    return 0;
}

int RecordPendingAtDelete(HANDLEHEAD* entry) {
    g_pendingAtDelete = PendingLoadCount(entry);
    return 0;
}

ASYNCJOB* Queue(ASYNCJOBCALLBACK callback, int id) {
    ASYNCJOB* job = test::MakeJob(callback, id);
    QueueAsyncJob(job);
    return job;
}

class AsyncWorkersTest : public testing::Test {
  protected:
    void SetUp() override {
        test::OpenTestLog();
        g_gate.Close();
        g_finishOrder.clear();
        g_workerThreads.clear();
        g_started = 0;
        g_runningNow = 0;
        g_mostAtOnce = 0;
        g_plainJobRan = false;
        g_call = test::CallRecord{5, 0};
        g_callResult = 0;
        g_callDone = false;
        g_table = HANDLETABLE{};
        g_loadReachedEnd = false;
        g_pendingAtDelete = -1;
        ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
    }
    void TearDown() override {
        g_gate.Open();
        StopAsyncLoadThreads();
        ShutDownAsyncLoad();
        ShutDownHandleTable(&g_table);
    }
};

TEST_F(AsyncWorkersTest, WorkersTakeTheOldestJobFirstAndTheHigherSlotOnATie) {
    ASSERT_EQ(StartAsyncLoadThreads(1), 0);
    ASYNCJOB* blocker = Queue(GatedJob, 0);
    ASSERT_TRUE(WaitFor([] { return g_started == 1; }));
    ASYNCJOB* jobs[] = {Queue(GatedJob, 1), Queue(GatedJob, 2), Queue(GatedJob, 3), Queue(GatedJob, 4)};
    const int stamps[] = {2, 0, 2, 1};
    EnterLock(&g_asyncLoad.lock);
    for (int i = 0; i < 4; ++i) jobs[i]->timeStamp = blocker->timeStamp + stamps[i];
    LeaveLock(&g_asyncLoad.lock);
    g_gate.Open();
    ASSERT_TRUE(WaitFor([] { return CountAsyncJobs() == 0; }));
    EXPECT_EQ(g_finishOrder, (std::vector<int>{0, 2, 4, 3, 1}));
    EXPECT_EQ(g_mostAtOnce, 1);
}

TEST_F(AsyncWorkersTest, AtMostProcessorsLessOneWorkersRunAtOnce) {
    const struct {
        int processors;
        int atOnce;
    } cases[] = {{1, 1}, {2, 1}, {4, 3}, {40, 32}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processors);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        ASSERT_EQ(StartAsyncLoadThreads(c.processors), 0);
        for (int i = 0; i < 40; ++i) Queue(GatedJob, i);
        ASSERT_TRUE(WaitFor([&] { return g_started == c.atOnce; }));
        // Give the rest every chance to start wrongly.
        for (int i = 0; i < 20; ++i) {
            ServeMainThreadCalls();
            plat::SleepMilliseconds(1);
        }
        EXPECT_EQ(g_started, c.atOnce);
        EXPECT_EQ(test::RunningWorkers(), c.atOnce);
        EXPECT_EQ(static_cast<int>(g_workerThreads.size()), c.atOnce);
        g_gate.Open();
        ASSERT_TRUE(WaitFor([] { return CountAsyncJobs() == 0; }));
        EXPECT_EQ(g_mostAtOnce, c.atOnce);
        EXPECT_EQ(g_finishOrder.size(), 40u);
    }
}

TEST_F(AsyncWorkersTest, MainThreadServesAWorkersCallWhileAnotherWorkerRuns) {
    ASSERT_EQ(StartAsyncLoadThreads(1), 0);
    Queue(CallingJob, 0);
    ASSERT_TRUE(WaitFor([] { return test::QueuedRequests() == 1; }, false));
    // The waiting worker leaves the one allowed processor to the next job.
    Queue(PlainJob, 1);
    ASSERT_TRUE(WaitFor([] { return g_plainJobRan.load(); }, false));
    // Idle workers then go back to sleep rather than wake one another while the call waits.
    ASSERT_TRUE(WaitFor([] { return test::RunningWorkers() == 0; }, false));
    EXPECT_FALSE(g_callDone);
    ASSERT_TRUE(WaitFor([] { return g_callDone.load(); }));
    EXPECT_EQ(g_callResult, 47);
    EXPECT_EQ(g_call.servedOn, plat::CurrentThreadId());
    EXPECT_EQ(test::QueuedRequests(), 0);
}

TEST_F(AsyncWorkersTest, ServingOffTheMainThreadIsRefused) {
    int result = 0;
    std::thread other([&] { result = ServeMainThreadCalls(); });
    other.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ServeMainThreadCalls(), 0);
}

TEST_F(AsyncWorkersTest, FreeHandleWaitsForARunningLoadServingItsMainThreadCalls) {
    ASSERT_EQ(
        SetUpHandleTable(&g_table, 5 << 26, sizeof(HANDLEHEAD), 8, nullptr, RecordPendingAtDelete, "テスト"),
        0);
    ASSERT_EQ(StartAsyncLoadThreads(2), 0);
    g_loadHandle = AllocateHandle(&g_table, -1);
    ASYNCJOB* job = Queue(LoadingJob, 0);
    ASSERT_EQ(AddPendingLoad(&g_table, g_loadHandle, job->index), 0);
    g_gate.Open();
    ASSERT_TRUE(WaitFor([] { return test::QueuedRequests() == 1; }, false));
    EXPECT_EQ(FreeHandle(&g_table, g_loadHandle), 0);
    EXPECT_TRUE(g_loadReachedEnd);
    EXPECT_EQ(g_call.servedOn, plat::CurrentThreadId());
    EXPECT_EQ(g_pendingAtDelete, 0);
    EXPECT_EQ(CheckHandle(&g_table, g_loadHandle), nullptr);
}

TEST_F(AsyncWorkersTest, DeletingHandlesWhoseJobsWaitTakesTheJobsOut) {
    ASSERT_EQ(
        SetUpHandleTable(&g_table, 5 << 26, sizeof(HANDLEHEAD), 8, nullptr, RecordPendingAtDelete, "テスト"),
        0);
    ASSERT_EQ(StartAsyncLoadThreads(1), 0);
    ASYNCJOB* blocker = Queue(GatedJob, 0);
    ASSERT_TRUE(WaitFor([] { return g_started == 1; }));
    int handles[2];
    for (int& handle : handles) {
        handle = AllocateHandle(&g_table, -1);
        ASSERT_EQ(AddPendingLoad(&g_table, handle, Queue(PlainJob, 1)->index), 0);
    }
    EXPECT_EQ(FreeHandle(&g_table, handles[0]), 0);
    EXPECT_EQ(g_pendingAtDelete, 1);
    EXPECT_EQ(CountAsyncJobs(), 2);
    EXPECT_EQ(FreeAllHandles(&g_table, nullptr), 0);
    EXPECT_EQ(g_pendingAtDelete, 0);
    EXPECT_EQ(CountAsyncJobs(), 1);
    EXPECT_EQ(g_table.liveCount, 0);
    // The running job itself is left alone when asked to spare it.
    EXPECT_EQ(RemoveAsyncJob(blocker->index, 1), kAsyncJobRunning);
    EXPECT_EQ(CountAsyncJobs(), 1);
    g_gate.Open();
    ASSERT_TRUE(WaitFor([] { return CountAsyncJobs() == 0; }));
    EXPECT_FALSE(g_plainJobRan);
}

TEST_F(AsyncWorkersTest, StoppingEndsEveryWorkerAndServesOneThatWaits) {
    ASSERT_EQ(StartAsyncLoadThreads(4), 0);
    for (const ASYNCWORKER& worker : g_asyncLoad.workers) {
        EXPECT_EQ(HasThreadHandle(&worker.thread), 1);
        EXPECT_EQ(test::ReadUnderAsyncLock(worker.suspended), 1);
    }
    EXPECT_EQ(test::RunningWorkers(), 0);
    EXPECT_EQ(StartAsyncLoadThreads(4), -1);
    Queue(CallingJob, 0);
    ASSERT_TRUE(WaitFor([] { return test::QueuedRequests() == 1; }, false));
    EXPECT_EQ(StopAsyncLoadThreads(), 0);
    EXPECT_TRUE(g_callDone);
    for (const ASYNCWORKER& worker : g_asyncLoad.workers) {
        EXPECT_EQ(worker.ended, 1);
        EXPECT_EQ(HasThreadHandle(&worker.thread), 0);
    }
    EXPECT_EQ(test::RunningWorkers(), 0);
}

}  // namespace
}  // namespace vorna
