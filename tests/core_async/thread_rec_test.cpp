#include "core/thread/thread_rec.h"

#include <gtest/gtest.h>

#include <atomic>

#include "async_test_support.h"

namespace vorna {
namespace {

std::atomic<int> g_stage;
std::atomic<int> g_closeOwnHandle;

// Runs in two steps with a suspension of its own between them.
void TwoStepCallback(THREADREC* record, void* parameter) {
    g_stage = *static_cast<int*>(parameter);
    g_closeOwnHandle = CloseThreadHandle(record);
    SuspendSelf();
    g_stage = 2;
}

// Resumes the record once its thread has reached its suspension; a resume that comes earlier reports 0
// and changes nothing, which is what the workers' wake-up retries on.
bool ResumeOnceSuspended(THREADREC* record) {
    return test::WaitFor([record] { return ResumeThreadRec(record) == 1; }, false);
}

TEST(ThreadRec, ThreadStartsSuspendedAndRunsItsCallbackOnceResumed) {
    g_stage = 0;
    g_closeOwnHandle = 0;
    int firstStage = 1;
    THREADREC record{};
    ASSERT_EQ(CreateThreadRec(&record, TwoStepCallback, &firstStage), 0);
    EXPECT_EQ(HasThreadHandle(&record), 1);
    EXPECT_NE(GetThreadRecId(&record), plat::CurrentThreadId());
    EXPECT_EQ(SetThreadLevel(&record, THREADLEVEL_LOWEST), 0);
    EXPECT_EQ(g_stage, 0);
    ASSERT_TRUE(ResumeOnceSuspended(&record));
    ASSERT_TRUE(test::WaitFor([] { return g_stage == 1; }, false));
    ASSERT_TRUE(ResumeOnceSuspended(&record));
    ASSERT_TRUE(test::WaitFor([] { return g_stage == 2; }, false));
    EXPECT_EQ(g_closeOwnHandle, -1);
    EXPECT_EQ(CloseThreadHandle(&record), 0);
    EXPECT_EQ(HasThreadHandle(&record), 0);
    EXPECT_EQ(ResumeThreadRec(&record), -1);
    EXPECT_EQ(CloseThreadHandle(&record), -1);
}

TEST(ThreadRec, OnlyAThreadOfItsOwnCanSuspendItself) {
    EXPECT_EQ(SuspendSelf(), -1);
}

}  // namespace
}  // namespace vorna
