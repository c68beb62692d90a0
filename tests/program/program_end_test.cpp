// The built program ended as its users end it, under an X server of the test's own: the title bar's close
// button (the window manager's WM_DELETE_WINDOW) and the termination signals of a shell or a session
// (SIGTERM, SIGINT). Each must run the end sequence, write its log lines with an empty leak dump and exit
// with 0, whether the program draws on the OpenGL device or, when the driver offers no OpenGL 3.3, in
// software.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "private_x_server.h"
#include "program_run.h"

namespace vorna::test {
namespace {

constexpr const char* kWindowTitle = "TAMBRIX";
// Generous: a sanitizer build starts and ends far slower than a release build.
constexpr int kStartTimeoutMs = 90000;
constexpr int kEndTimeoutMs = 60000;
// The start sequence's last line: the program is past its start and about to draw.
constexpr const char* kStartedLine = "文字コードバッファの初期化を行います... 完了しました";
constexpr const char* kDeviceLine = "Driver:vorna-d3d";
constexpr const char* kNoDeviceLine = "Direct3DDevice9 の作成に失敗しました";
// Mesa then refuses the OpenGL 3.3 core context the device asks for, and the engine draws in software.
constexpr const char* kNoOpenGl33 = "MESA_GL_VERSION_OVERRIDE=3.0";
// Enough of the program's own output to see why it failed, without the whole log it mirrors.
constexpr std::size_t kOutputTailBytes = 2000;

// What a close request leaves in the log, in this order: the window closed and destroyed, the end
// sequence's steps, and a leak dump without a single block.
const char* const kEndLines[] = {
    "ウインドウを閉じようとしています",           "ウインドウが破棄されようとしています",
    "ソフトを終了する準備が整いました",           "DirectInput 関連の終了処理... 完了",
    "DirectSound の終了処理は正常に終了しました", "Alloc memory dump",
    "Total size:0(0.000kb)  Alloc num:0",
};

enum class Drawing { Device, Software };
enum class Ending { CloseButton, Terminate, Interrupt };

struct Case {
    const char* name;
    Drawing drawing;
    Ending ending;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::string DescribeStatus(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit code " + std::to_string(WEXITSTATUS(status));
}

std::string Tail(const std::string& text) {
    return text.size() <= kOutputTailBytes ? text : text.substr(text.size() - kOutputTailBytes);
}

// The first line of the list that does not follow the ones before it in the log; null when all do.
const char* FirstMissingInOrder(const std::string& log) {
    std::size_t from = 0;
    for (const char* line : kEndLines) {
        const std::size_t found = log.find(line, from);
        if (found == std::string::npos) return line;
        from = found;
    }
    return nullptr;
}

class ProgramEndTest : public ::testing::TestWithParam<Case> {
  protected:
    void StartProgram(Drawing drawing) {
        std::string error;
        ASSERT_TRUE(server_.Start(&error)) << error;
        std::vector<std::string> environment{"DISPLAY=" + server_.DisplayName(), "SDL_VIDEODRIVER=x11",
                                             "SDL_AUDIODRIVER=dummy"};
        if (drawing == Drawing::Software) environment.emplace_back(kNoOpenGl33);
        ASSERT_TRUE(run_.Start(environment, &error)) << error;
        const bool started = WaitUntil(
            [&] {
                return !run_.Running() || (server_.HasViewableWindow(kWindowTitle) &&
                                           run_.ReadLog().find(kStartedLine) != std::string::npos);
            },
            kStartTimeoutMs);
        ASSERT_TRUE(started) << "no window after the start\n" << Tail(run_.ReadOutput());
        ASSERT_TRUE(run_.Running()) << "ended before the test closed it\n" << Tail(run_.ReadOutput());
    }

    void End(Ending ending) {
        switch (ending) {
            case Ending::CloseButton:
                ASSERT_TRUE(server_.RequestClose(kWindowTitle));
                break;
            case Ending::Terminate:
                run_.Signal(SIGTERM);
                break;
            case Ending::Interrupt:
                run_.Signal(SIGINT);
                break;
        }
    }

    PrivateXServer server_;
    ProgramRun run_;
};

TEST_P(ProgramEndTest, RunsTheEndSequenceAndExitsWithZero) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgram(c.drawing));
    ASSERT_NO_FATAL_FAILURE(End(c.ending));
    ASSERT_TRUE(run_.WaitForEnd(kEndTimeoutMs)) << "still running after the close request";

    EXPECT_EQ(DescribeStatus(run_.Status()), "exit code 0") << Tail(run_.ReadOutput());
    const std::string log = run_.ReadLog();
    const char* missing = FirstMissingInOrder(log);
    EXPECT_EQ(missing, nullptr) << "the log lacks, at its place: " << missing;
    const char* drawingLine = c.drawing == Drawing::Device ? kDeviceLine : kNoDeviceLine;
    EXPECT_NE(log.find(drawingLine), std::string::npos) << "the run did not draw the way the case names";
}

const Case kCases[] = {
    {"CloseButtonOnDevice", Drawing::Device, Ending::CloseButton},
    {"CloseButtonInSoftware", Drawing::Software, Ending::CloseButton},
    {"SigtermOnDevice", Drawing::Device, Ending::Terminate},
    {"SigtermInSoftware", Drawing::Software, Ending::Terminate},
    {"SigintOnDevice", Drawing::Device, Ending::Interrupt},
    {"SigintInSoftware", Drawing::Software, Ending::Interrupt},
};

INSTANTIATE_TEST_SUITE_P(Endings, ProgramEndTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace vorna::test
