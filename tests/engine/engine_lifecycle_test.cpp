/*
 * Drives the engine's start, pump and end through InitializeEngine, HandleMessages and
 * TerminateEngine and checks their rules. The pump dispatches at most five messages per call and
 * keeps returning -1 after a quit. An inactive window holds the pump while still serving worker
 * calls meant for the main thread. Start and end may be repeated, and a nested end runs once. A
 * second instance is refused and undoes its partial start. A fatal error ends the process with -1.
 * Results come from global state and from the log file.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "core/async/async_workers.h"
#include "core/async/job_queue.h"
#include "core/async/main_thread_call.h"
#include "core/lifecycle/engine_lock.h"
#include "core/lifecycle/fatal_error.h"
#include "core/memory/tracked_memory.h"
#include "core_lifecycle/engine_test_support.h"
#include "engine/engine_sequences.h"
#include "platform/os/thread.h"
#include "platform/window/display.h"
#include "platform/window/instance_lock.h"
#include "platform/window/message_queue.h"

namespace vorna {
namespace {

using testing::EngineTest;
using testing::FindLogLine;
using testing::PushWindowEvent;
using testing::ReadLogLines;

// A private message nothing else posts, so the hook's count is exact.
constexpr std::uint32_t kCountedMessage = plat::WM_USER + 7;
int g_countedDispatches = 0;

// Installed as the message hook. It counts only the private message and answers 0 to everything.
plat::LRESULT CountingHook(plat::WindowHandle, std::uint32_t message, plat::WPARAM, plat::LPARAM) {
    if (message == kCountedMessage) ++g_countedDispatches;
    return 0;
}

// Lets the pump take whatever start-up left (paint requests and the like), then counts from zero.
void DrainStartUpMessages() {
    // Ten passes are enough to take what start-up queued. The count is reset afterwards so only
    // the test's own messages are counted.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(HandleMessages(), 0);
    g_countedDispatches = 0;
}

using EngineLifecycleTest = EngineTest;

TEST_F(EngineLifecycleTest, DispatchesAtMostFiveMessagesPerCall) {
    ASSERT_EQ(InitializeEngine(), 0);
    g_windowState.messageHook = CountingHook;
    DrainStartUpMessages();
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(plat::PostMessage(g_windowState.mainWindow, kCountedMessage, 0, 0));

    // Seven posted messages need two calls: five on the first, the other two on the second.
    EXPECT_EQ(HandleMessages(), 0);
    EXPECT_EQ(g_countedDispatches, 5);
    EXPECT_EQ(HandleMessages(), 0);
    EXPECT_EQ(g_countedDispatches, 7);
}

TEST_F(EngineLifecycleTest, QuitMessageEndsThisAndEveryLaterCall) {
    ASSERT_EQ(InitializeEngine(), 0);
    DrainStartUpMessages();
    plat::PostQuitMessage(0);
    // The quit sticks: every later call also returns -1 and IsQuitting reports 1.
    EXPECT_EQ(HandleMessages(), -1);
    EXPECT_EQ(HandleMessages(), -1);
    EXPECT_EQ(HandleMessages(), -1);
    EXPECT_EQ(IsQuitting(), 1);
}

TEST_F(EngineLifecycleTest, ClosingTheWindowLogsThreeLinesAndQuits) {
    ASSERT_EQ(InitializeEngine(), 0);
    DrainStartUpMessages();
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(HandleMessages(), -1);
    EXPECT_FALSE(plat::IsWindow(g_windowState.mainWindow));

    const std::vector<std::string> lines = ReadLogLines();
    const int closing = FindLogLine(lines, "ウインドウを閉じようとしています");
    // Each search starts just after the previous match, so the three lines must appear in this
    // order.
    const int destroying = FindLogLine(lines, "ウインドウが破棄されようとしています", closing + 1);
    const int ready = FindLogLine(lines, "ソフトを終了する準備が整いました", destroying + 1);
    EXPECT_GE(closing, 0);
    EXPECT_GT(destroying, closing);
    EXPECT_GT(ready, destroying);
    EXPECT_EQ(TerminateEngine(), 0);
}

TEST_F(EngineLifecycleTest, StartAndEndAreIdempotent) {
    // Ending before any start is a no-op that still returns 0.
    EXPECT_EQ(TerminateEngine(), 0);  // before any start
    ASSERT_EQ(InitializeEngine(), 0);
    const plat::WindowHandle window = g_windowState.mainWindow;
    // A second start while running returns 0 but keeps the existing window.
    EXPECT_EQ(InitializeEngine(), 0);
    EXPECT_EQ(g_windowState.mainWindow, window);  // nothing was started again

    EXPECT_EQ(TerminateEngine(), 0);
    EXPECT_FALSE(plat::IsWindow(window));
    EXPECT_EQ(g_runState.initialised, 0);
    EXPECT_EQ(TerminateEngine(), 0);
    // After the second end the engine lock is no longer created, so the lock does not outlive the
    // run.
    EXPECT_EQ(g_engineLock.created, 0);
}

TEST_F(EngineLifecycleTest, EngineStartsAgainAfterTermination) {
    ASSERT_EQ(InitializeEngine(), 0);
    ASSERT_EQ(TerminateEngine(), 0);
    ASSERT_EQ(InitializeEngine(), 0);
    EXPECT_TRUE(plat::IsWindow(g_windowState.mainWindow));
    DrainStartUpMessages();
}

// A worker's request for the main thread, answered while the main thread is held by an inactive window.
struct HeldCall {
    // Stays 0 until the main-thread call runs. The waiting thread relies on a served thread id
    // being non-zero.
    std::atomic<std::uint32_t> servedOn{0};
};

int RecordServingThread(MAINTHREADCALL* request) {
    static_cast<HeldCall*>(request->data)->servedOn = plat::CurrentThreadId();
    return 0;
}

HeldCall g_heldCall;

int JobCallingMainThread(ASYNCJOB*) {
    // The job blocks in CallOnMainThread until the main thread serves the request, and the
    // request's data points at g_heldCall.
    MAINTHREADCALL request{RecordServingThread, 0, 0, &g_heldCall};
    CallOnMainThread(&request);
    return 0;
}

TEST_F(EngineLifecycleTest, InactiveWindowHoldsTheCallerAndServesWorkers) {
    ASSERT_EQ(InitializeEngine(), 0);
    DrainStartUpMessages();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(HandleMessages(), 0);  // takes the deactivation
    ASSERT_EQ(g_windowState.active, 0);

    ASYNCJOB* job = AllocateAsyncJob(0);
    ASSERT_NE(job, nullptr);
    job->callback = JobCallingMainThread;
    ASSERT_EQ(QueueAsyncJob(job), 0);
    std::thread focusReturner([] {
        while (g_heldCall.servedOn == 0) plat::SleepMilliseconds(5);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    // Without runInBackground this call does not return while the window is inactive. It serves
    // the queued call and returns once the focus event arrives.
    EXPECT_EQ(HandleMessages(), 0);  // held until the focus came back
    focusReturner.join();
    EXPECT_EQ(g_windowState.active, 1);
    // The call ran on the test's own thread, the one blocked in HandleMessages, not on the worker.
    EXPECT_EQ(g_heldCall.servedOn, plat::CurrentThreadId());
}

TEST_F(EngineLifecycleTest, BackgroundRunningLetsAnInactiveWindowReturn) {
    g_windowState.runInBackground = 1;
    ASSERT_EQ(InitializeEngine(), 0);
    DrainStartUpMessages();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // With background running, an inactive window does not hold the pump, so each call returns at
    // once.
    EXPECT_EQ(HandleMessages(), 0);
    EXPECT_EQ(g_windowState.active, 0);
    EXPECT_EQ(HandleMessages(), 0);
    EXPECT_EQ(HandleMessages(), 0);
}

// The leak report of the run that just ended lists no block.
void ExpectEmptyLeakDump() {
    const std::vector<std::string> lines = ReadLogLines();
    const int dump = FindLogLine(lines, "Alloc memory dump");
    ASSERT_GE(dump, 0);
    // The count line is searched from the dump line onwards, so an earlier count line cannot
    // match.
    EXPECT_GE(FindLogLine(lines, "Alloc num:0", dump), 0);
}

TEST_F(EngineLifecycleTest, SecondInstanceOfTheClassIsRefusedAndLeavesTheRunningOnesLogAlone) {
    plat::InstanceLock otherInstance;
    // Another lock on the default class name stands in for a running instance.
    ASSERT_TRUE(otherInstance.Acquire("V123987N"));
    const std::string runningLog = "0:the running instance's start\r\n";
    std::ofstream("Log.txt", std::ios::binary) << runningLog;
    EXPECT_EQ(InitializeEngine(), -1);
    EXPECT_EQ(g_runState.initialised, 0);
    std::ifstream log("Log.txt", std::ios::binary);
    // The refused start must leave the existing log byte for byte as written.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), runningLog);
    // The refused start undoes what it had begun before the check.
    EXPECT_EQ(g_trackedMemory.liveCount, 0);
    EXPECT_FALSE(plat::IsScreenSaverInhibited());

    otherInstance.Release();
    testing::ResetEngineState();
    // Once the lock is released and the state reset, the same start succeeds.
    EXPECT_EQ(InitializeEngine(), 0);
}

TEST_F(EngineLifecycleTest, WindowlessRunEndsWithAnEmptyLeakDump) {
    g_runState.windowless = 1;
    ASSERT_EQ(InitializeEngine(), 0);
    EXPECT_EQ(TerminateEngine(), 0);
    ExpectEmptyLeakDump();
    EXPECT_FALSE(plat::IsScreenSaverInhibited());
}

// -2 is never a return value of RunEndSequence, so a value left unchanged shows the hook never saw
// WM_DESTROY.
int g_nestedEndResult = -2;

// A shut-down step that fails into the end sequence again (as a fatal error inside it would).
plat::LRESULT ReenteringHook(plat::WindowHandle, std::uint32_t message, plat::WPARAM, plat::LPARAM) {
    // The nested call happens while the outer end sequence is destroying the window, and must
    // return 0 without running the sequence a second time.
    if (message == plat::WM_DESTROY) g_nestedEndResult = RunEndSequence();
    return 0;
}

TEST_F(EngineLifecycleTest, EndSequenceEnteredFromItsOwnStepRunsOnce) {
    ASSERT_EQ(InitializeEngine(), 0);
    DrainStartUpMessages();
    g_windowState.messageHook = ReenteringHook;
    EXPECT_EQ(TerminateEngine(), 0);
    EXPECT_EQ(g_nestedEndResult, 0);
    const std::vector<std::string> lines = ReadLogLines();
    const int dump = FindLogLine(lines, "Alloc memory dump");
    ASSERT_GE(dump, 0);
    // Only one memory dump is logged, proof that the end sequence ran once.
    EXPECT_LT(FindLogLine(lines, "Alloc memory dump", dump + 1), 0);
}

TEST(FatalErrorTest, LogsTheTextEndsTheEngineAndExitsWithMinusOne) {
    // The body runs in a child process. Exit code 3 marks a failed start, so it is not mistaken
    // for the fatal exit, whose -1 shows as 255 in the 8-bit exit status.
    EXPECT_EXIT(
        {
            testing::ResetEngineState();
            if (InitializeEngine() != 0) std::_Exit(3);
            ExitOnFatalError("致命的なエラーのテスト");
        },
        ::testing::ExitedWithCode(255), "");

    // The parent reads the log the child wrote. The fatal text must be a line on its own, followed
    // later by the window-closing line.
    const std::vector<std::string> lines = ReadLogLines();
    const int fatal = FindLogLine(lines, "致命的なエラーのテスト");
    ASSERT_GE(fatal, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(fatal)], "致命的なエラーのテスト");
    // The end sequence ran after it: the window was closed by the engine.
    EXPECT_GT(FindLogLine(lines, "ウインドウを閉じようとしています", fatal + 1), fatal);
}

}  // namespace
}  // namespace vorna
