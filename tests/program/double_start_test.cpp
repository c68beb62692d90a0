// A second copy of the program started from the folder of a running one: the engine's double-start check
// refuses it, and the refused copy leaves the running copy and its log as they were.
#include <gtest/gtest.h>

#include <string>

#include "program_fixture.h"

namespace vorna::test {
namespace {

// The refused copy says why on its own output, in the terminal's character set.
constexpr const char* kUtf8Locale = "LC_ALL=C.UTF-8";
const std::string kRefusedUtf8 = reinterpret_cast<const char*>(u8"二重起動されています、ソフトを終了します");
constexpr const char* kRefusedLine = "二重起動されています";

using DoubleStartTest = ProgramFixture;

TEST_F(DoubleStartTest, ASecondCopyRefusesItselfAndLeavesTheRunningCopysLogAlone) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(Drawing::Device));
    const std::string startLines = run_.ReadLog();

    ProgramRun second;
    std::vector<std::string> environment = ProgramEnvironment(Drawing::Device);
    environment.emplace_back(kUtf8Locale);
    std::string error;
    ASSERT_TRUE(second.StartBeside(run_, environment, &error)) << error;
    ASSERT_TRUE(second.WaitForEnd(kEndTimeoutMs)) << "the second copy still runs";
    EXPECT_NE(second.ReadOutput().find(kRefusedUtf8), std::string::npos) << Tail(second.ReadOutput());

    const std::string log = run_.ReadLog();
    EXPECT_EQ(log.compare(0, startLines.size(), startLines), 0)
        << "the running copy's start-up lines changed";
    EXPECT_EQ(log.find(kRefusedLine), std::string::npos)
        << "the refused copy wrote into the running copy's log";
    ASSERT_TRUE(run_.Running()) << "the running copy ended";
    ASSERT_TRUE(server_.RequestClose(kWindowTitle));
    ExpectCleanEnd(Drawing::Device);
}

}  // namespace
}  // namespace vorna::test
