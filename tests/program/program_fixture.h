// The built program under an X server of the test's own, as a user starts and ends it: its start is
// awaited on its window and its log, and its end is checked on its exit status and on the end sequence's
// lines in its log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "private_x_server.h"
#include "program_run.h"

namespace vorna::test {

inline constexpr const char* kWindowTitle = "TAMBRIX";
// Generous: a sanitizer build starts and ends far slower than a release build.
inline constexpr std::uint32_t kStartTimeoutMs = 90000;
inline constexpr std::uint32_t kEndTimeoutMs = 60000;

enum class Drawing { Device, Software };

std::string DescribeStatus(int status);
// The end of the program's output: enough to see why it failed, without the whole log it mirrors.
std::string Tail(const std::string& text);

class ProgramFixture : public ::testing::Test {
  protected:
    // The variables a run on the test's X server takes, drawing as asked.
    std::vector<std::string> ProgramEnvironment(Drawing drawing) const;
    // Waits until the run shows its window (of this title) and has written the start sequence's last line.
    void AwaitStart(ProgramRun& run, const char* title = kWindowTitle);
    void StartProgram(Drawing drawing, const std::string& resourceFolder = TAMBRIX_RESOURCE_DIR);
    // The run ended with 0 after the end sequence, drawing as the case names.
    void ExpectCleanEnd(Drawing drawing);

    PrivateXServer server_;
    ProgramRun run_;
};

}  // namespace vorna::test
