// A program in full screen that the user leaves for another window gives the desktop back: its window is
// minimised. Without a graph restore handler (the program took the engine's own away) it cannot come back
// and ends as if closed; with one it waits minimised until the user brings it back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "program_fixture.h"
#include "stand_in_window_manager.h"

namespace vorna::test {
namespace {

constexpr const char* kProbeTitle = "FullScreenProbe";
constexpr const char* kNoRestoreHandlerOption = "--no-restore-handler";
constexpr const char* kNoRestoreLine = "復元関数が登録されていないため終了します";
// Written each time the device is made: at the start and again when the program is brought back.
constexpr const char* kDeviceMadeLine = "Driver:vorna-d3d";

int CountOccurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class FullScreenDeactivationTest : public ProgramFixture {
  protected:
    void StartProbe(const std::vector<std::string>& arguments) {
        std::string error;
        ASSERT_TRUE(server_.Start(&error)) << error;
        ASSERT_TRUE(windowManager_.Start(&error)) << error;
        ASSERT_TRUE(
            run_.StartOther(FULL_SCREEN_PROBE, arguments, ProgramEnvironment(Drawing::Device), &error))
            << error;
        ASSERT_NO_FATAL_FAILURE(AwaitStart(run_, kProbeTitle));
        probeWindow_ = server_.FindWindow(kProbeTitle);
        ASSERT_TRUE(windowManager_.Activate(kProbeTitle));
    }

    // The user turns to another window; the manager serves the program's requests meanwhile.
    bool LeaveProbeUntil(const std::function<bool()>& condition) {
        windowManager_.TakeFocus();
        return WaitUntil(
            [&] {
                windowManager_.Serve();
                return condition();
            },
            kEndTimeoutMs, kProgramPollMs);
    }

    StandInWindowManager windowManager_{server_};
    unsigned long probeWindow_ = 0;
};

TEST_F(FullScreenDeactivationTest, WithoutRestoreHandlerTheWindowIsMinimisedAndTheProgramEnds) {
    ASSERT_NO_FATAL_FAILURE(StartProbe({kNoRestoreHandlerOption}));
    ASSERT_TRUE(LeaveProbeUntil([&] { return !run_.Running(); })) << "still running after deactivation";
    windowManager_.Serve();
    EXPECT_TRUE(windowManager_.WasAskedToMinimise(probeWindow_));
    EXPECT_EQ(DescribeStatus(run_.Status()), "exit code 0") << Tail(run_.ReadOutput());
    EXPECT_NE(run_.ReadLog().find(kNoRestoreLine), std::string::npos);
}

TEST_F(FullScreenDeactivationTest, WithRestoreHandlerTheWindowWaitsMinimisedAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(StartProbe({}));
    ASSERT_TRUE(LeaveProbeUntil([&] { return !run_.Running() || windowManager_.IsMinimised(kProbeTitle); }))
        << "the window stayed on the screen";
    ASSERT_TRUE(run_.Running()) << Tail(run_.ReadOutput());

    ASSERT_TRUE(windowManager_.Activate(kProbeTitle));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return !run_.Running() || (server_.HasViewableWindow(kProbeTitle) &&
                                       CountOccurrences(run_.ReadLog(), kDeviceMadeLine) == 2);
        },
        kEndTimeoutMs, kProgramPollMs))
        << "the device was not made again";
    ASSERT_TRUE(run_.Running()) << Tail(run_.ReadOutput());
    EXPECT_EQ(run_.ReadLog().find(kNoRestoreLine), std::string::npos);

    ASSERT_TRUE(server_.RequestClose(kProbeTitle));
    ASSERT_TRUE(run_.WaitForEnd(kEndTimeoutMs)) << "still running after the close request";
    EXPECT_EQ(DescribeStatus(run_.Status()), "exit code 0") << Tail(run_.ReadOutput());
}

}  // namespace
}  // namespace vorna::test
