/*
 * Runs each fatal error in a death test: the child process must exit with code 255, and the parent
 * then reads the shared test log to see what was written and in what order. An end sequence
 * installed with SetFatalErrorEndSequence runs after the message is logged. The tests expect it to
 * run exactly once, even when it raises a second fatal error itself or when the first error came
 * from a worker. A call to the main thread from a thread that is not a worker is also treated as
 * fatal.
 */
#include "core/lifecycle/fatal_error.h"

#include <gtest/gtest.h>

#include <string>

#include "async_test_support.h"
#include "core/log/log.h"
#include "support/log_capture.h"

namespace vorna {
namespace {

int MarkEndSequence() {
    WriteLogText("end sequence ran\n");
    return 0;
}

int FailInsideEndSequence() {
    MarkEndSequence();
    // A second fatal error raised from inside the end sequence. The test expects it to be logged
    // after the marker, and the end sequence must not start again.
    ExitOnFatalError("fatal inside the end sequence");
}

int FailOnWorker(ASYNCJOB*) {
    ExitOnFatalError("fatal on a worker");
}

// Serves on the main thread, as the pump would, until a worker's fatal error ends the process (a minute
// at most: the failing worker gives up on the main thread long before).
[[noreturn]] void ServeUntilTheProcessEnds() {
    // The condition never holds, so only the process ending stops this wait. Reaching _Exit(0)
    // would give exit code 0 and fail the death test.
    test::ServeMainThreadCallsUntil([] { return false; });
    std::_Exit(0);
}

class FatalErrorTest : public testing::Test {
  protected:
    void SetUp() override {
        test::OpenTestLog();
        ASSERT_EQ(StartUpAsyncLoad(plat::CurrentThreadId()), 0);
    }
    void TearDown() override { ShutDownAsyncLoad(); }
};

TEST_F(FatalErrorTest, MainThreadLogsThenRunsTheEndSequenceOnlyOnce) {
    EXPECT_EXIT(
        {
            SetFatalErrorEndSequence(FailInsideEndSequence);
            ExitOnFatalError("first fatal");
        },
        testing::ExitedWithCode(255), "");
    const std::string log = test::ReadTestLog();
    // The marker appears once even though the end sequence itself failed.
    EXPECT_EQ(test::CountInLog(log, "end sequence ran\r\n"), 1);
    const std::size_t first = log.find("first fatal\r\n");
    const std::size_t end = log.find("end sequence ran");
    const std::size_t inner = log.find("fatal inside the end sequence\r\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(inner, std::string::npos);
    // The order is: the first message, then the end sequence's marker, then the nested fatal
    // message.
    EXPECT_LT(first, end);
    EXPECT_LT(end, inner);
}

// The end sequence stops the workers: the worker that failed must not be waited for.
int StopWorkersThenMark() {
    StopAsyncLoadThreads();
    return MarkEndSequence();
}

TEST_F(FatalErrorTest, AWorkersFatalErrorIsEndedByTheMainThreadWithTheEndSequence) {
    // The worker's fatal error ends the process only through the main thread, which is why the
    // child keeps serving main-thread calls.
    EXPECT_EXIT(
        {
            SetFatalErrorEndSequence(StopWorkersThenMark);
            StartAsyncLoadThreads(2);
            QueueAsyncJob(test::MakeJob(FailOnWorker, 0));
            ServeUntilTheProcessEnds();
        },
        testing::ExitedWithCode(255), "");
    const std::string log = test::ReadTestLog();
    const std::size_t fatal = log.find("fatal on a worker\r\n");
    ASSERT_NE(fatal, std::string::npos);
    EXPECT_EQ(test::CountInLog(log, "end sequence ran"), 1);
    EXPECT_LT(fatal, log.find("end sequence ran"));
}

// The test thread is no worker.
[[noreturn]] void CallMainThreadFromHere() {
    test::CallRecord record{0, 0};
    MAINTHREADCALL request{test::RecordMainThreadCall, 0, 0, &record};
    CallOnMainThread(&request);
    std::_Exit(0);
}

TEST_F(FatalErrorTest, MainThreadCallFromAThreadThatIsNoWorkerEndsTheEngine) {
    // CallOnMainThread refuses any caller that is not a worker; it logs its message once and exits
    // with 255 instead of queueing the request.
    EXPECT_EXIT(CallMainThreadFromHere(), testing::ExitedWithCode(255), "");
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(),
                               "非同期読み込みスレッド以外からメインスレッドへの処理依頼が行われました\r\n"),
              1);
}

TEST_F(FatalErrorTest, FormattedErrorLogsItsText) {
    // The text is formatted printf-style before it is logged, so 7 and "LoadGraphFile" show up
    // inside the message.
    EXPECT_EXIT(ExitWithFormattedError("code %d in %s", 7, "LoadGraphFile"), testing::ExitedWithCode(255),
                "");
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(), "code 7 in LoadGraphFile\r\n"), 1);
}

}  // namespace
}  // namespace vorna
