#include "program_fixture.h"

#include <sys/wait.h>

namespace vorna::test {

namespace {

// The start sequence's last line: the program is past its start and about to draw.
constexpr const char* kStartedLine = "文字コードバッファの初期化を行います... 完了しました";
constexpr const char* kDeviceLine = "Driver:vorna-d3d";
constexpr const char* kNoDeviceLine = "Direct3DDevice9 の作成に失敗しました";
// Mesa then refuses the OpenGL 3.3 core context the device asks for, and the engine draws in software.
constexpr const char* kNoOpenGl33 = "MESA_GL_VERSION_OVERRIDE=3.0";
constexpr std::size_t kOutputTailBytes = 2000;

// What a close leaves in the log, in this order: the window closed and destroyed, the end sequence's
// steps, and a leak dump without a single block.
const char* const kEndLines[] = {
    "ウインドウを閉じようとしています",           "ウインドウが破棄されようとしています",
    "ソフトを終了する準備が整いました",           "DirectInput 関連の終了処理... 完了",
    "DirectSound の終了処理は正常に終了しました", "Alloc memory dump",
    "Total size:0(0.000kb)  Alloc num:0",
};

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

}  // namespace

std::string DescribeStatus(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit code " + std::to_string(WEXITSTATUS(status));
}

std::string Tail(const std::string& text) {
    return text.size() <= kOutputTailBytes ? text : text.substr(text.size() - kOutputTailBytes);
}

std::vector<std::string> ProgramFixture::ProgramEnvironment(Drawing drawing) const {
    std::vector<std::string> environment{"DISPLAY=" + server_.DisplayName(), "SDL_VIDEODRIVER=x11",
                                         "SDL_AUDIODRIVER=dummy"};
    if (drawing == Drawing::Software) environment.emplace_back(kNoOpenGl33);
    return environment;
}

void ProgramFixture::AwaitStart(ProgramRun& run, const char* title) {
    const bool started = WaitUntil(
        [&] {
            return !run.Running() || (server_.HasViewableWindow(title) &&
                                      run.ReadLog().find(kStartedLine) != std::string::npos);
        },
        kStartTimeoutMs, kProgramPollMs);
    ASSERT_TRUE(started) << "no window after the start\n" << Tail(run.ReadOutput());
    ASSERT_TRUE(run.Running()) << "ended before the test closed it\n" << Tail(run.ReadOutput());
}

void ProgramFixture::StartProgram(Drawing drawing, const std::string& resourceFolder) {
    std::string error;
    ASSERT_TRUE(server_.Start(&error)) << error;
    ASSERT_TRUE(run_.Start(ProgramEnvironment(drawing), &error, resourceFolder)) << error;
    AwaitStart(run_);
}

void ProgramFixture::ExpectCleanEnd(Drawing drawing) {
    ASSERT_TRUE(run_.WaitForEnd(kEndTimeoutMs)) << "still running after the close request";
    EXPECT_EQ(DescribeStatus(run_.Status()), "exit code 0") << Tail(run_.ReadOutput());
    const std::string log = run_.ReadLog();
    const char* missing = FirstMissingInOrder(log);
    EXPECT_EQ(missing, nullptr) << "the log lacks, at its place: " << missing;
    const char* drawingLine = drawing == Drawing::Device ? kDeviceLine : kNoDeviceLine;
    EXPECT_NE(log.find(drawingLine), std::string::npos) << "the run did not draw the way the case names";
}

}  // namespace vorna::test
