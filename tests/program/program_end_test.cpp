// The built program ended as its users end it, under an X server of the test's own: the title bar's close
// button (the window manager's WM_DELETE_WINDOW) and the termination signals of a shell or a session
// (SIGTERM, SIGINT). Each must run the end sequence, write its log lines with an empty leak dump and exit
// with 0, whether the program draws on the OpenGL device or, when the driver offers no OpenGL 3.3, in
// software; so must a program that was played first: Enter on the title and a few seconds of walking,
// seen on its window's pixels.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics_image/image_fixtures.h"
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

class ProgramFixture : public ::testing::Test {
  protected:
    void StartProgram(Drawing drawing, const std::string& resourceFolder = TAMBRIX_RESOURCE_DIR) {
        std::string error;
        ASSERT_TRUE(server_.Start(&error)) << error;
        std::vector<std::string> environment{"DISPLAY=" + server_.DisplayName(), "SDL_VIDEODRIVER=x11",
                                             "SDL_AUDIODRIVER=dummy"};
        if (drawing == Drawing::Software) environment.emplace_back(kNoOpenGl33);
        ASSERT_TRUE(run_.Start(environment, &error, resourceFolder)) << error;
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

    void ExpectCleanEnd(Drawing drawing) {
        ASSERT_TRUE(run_.WaitForEnd(kEndTimeoutMs)) << "still running after the close request";
        EXPECT_EQ(DescribeStatus(run_.Status()), "exit code 0") << Tail(run_.ReadOutput());
        const std::string log = run_.ReadLog();
        const char* missing = FirstMissingInOrder(log);
        EXPECT_EQ(missing, nullptr) << "the log lacks, at its place: " << missing;
        const char* drawingLine = drawing == Drawing::Device ? kDeviceLine : kNoDeviceLine;
        EXPECT_NE(log.find(drawingLine), std::string::npos) << "the run did not draw the way the case names";
    }

    PrivateXServer server_;
    ProgramRun run_;
};

class ProgramEndTest : public ProgramFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(ProgramEndTest, RunsTheEndSequenceAndExitsWithZero) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgram(c.drawing));
    ASSERT_NO_FATAL_FAILURE(End(c.ending));
    ExpectCleanEnd(c.drawing);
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

// The played run reads a stage of the test's own whose images are each one colour, so that a pixel of
// the window tells which image shows there.
constexpr const char* kPlayedResource = "played-resource";
constexpr std::uint32_t kTitleColor = 0xC04020;
constexpr std::uint32_t kBackgroundColor = 0x2060C0;
constexpr std::uint32_t kPlayerColor = 0xF0E020;
// Colours pass through a 16-bit screen.
constexpr int kColorTolerance = 8;
constexpr int kScreenChangeTimeoutMs = 20000;
constexpr int kWalkMicroseconds = 2000000;
constexpr int kKeyHoldMicroseconds = 200000;

void WriteSolidPng(const std::string& path, int width, int height, std::uint32_t color) {
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    Bytes row;
    for (int x = 0; x < width; ++x) {
        for (int shift : {16, 8, 0}) row.push_back(static_cast<std::uint8_t>(color >> shift));
    }
    WriteFile(path, MakePng(layout, std::vector<Bytes>(static_cast<std::size_t>(height), row)));
}

// An 80-column stage with a floor under the start place and its goal far to the right.
void WritePlayedResource() {
    const std::string root = kPlayedResource;
    for (const char* folder : {"/image", "/mapdata", "/enemydata"})
        std::filesystem::create_directories(root + folder);
    WriteSolidPng(root + "/image/start_img.png", 640, 480, kTitleColor);
    WriteSolidPng(root + "/image/bg_stage1.png", 960, 480, kBackgroundColor);
    WriteSolidPng(root + "/image/player.png", 140, 40, kPlayerColor);
    std::string map = "80 24\r\n1500 0 1600 480\r\n";
    for (int row = 0; row < 24; ++row) map += std::string(80, row == 19 ? '8' : '0') + "\r\n";
    std::vector<std::uint8_t> mapBytes(map.begin(), map.end());
    WriteFile(root + "/mapdata/map1.txt", mapBytes);
    WriteFile(root + "/enemydata/enemy1.txt", Bytes{'0', '\r', '\n'});
}

bool IsNear(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) >
            kColorTolerance)
            return false;
    }
    return true;
}

class PlayedProgramTest : public ProgramFixture {
  protected:
    // Waits until the window's pixel shows the colour; false (with what it showed) on the timeout.
    ::testing::AssertionResult Shows(int x, int y, std::uint32_t color) {
        std::uint32_t seen = 0;
        const bool shown = WaitUntil(
            [&] { return server_.ReadWindowPixel(kWindowTitle, x, y, &seen) && IsNear(seen, color); },
            kScreenChangeTimeoutMs);
        if (shown) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") shows " << std::hex << seen << " instead of " << color;
    }
};

TEST_F(PlayedProgramTest, EnterOnTheTitleAndWalkingThenTheCloseButton) {
    WritePlayedResource();
    ASSERT_NO_FATAL_FAILURE(StartProgram(Drawing::Device, kPlayedResource));
    ASSERT_TRUE(server_.FocusWindow(kWindowTitle));
    EXPECT_TRUE(Shows(320, 240, kTitleColor)) << "the title";

    // Held over several frames: a press and release between two frames' key states would pass unseen.
    ASSERT_TRUE(server_.RunXdotool({"keydown", "Return"}));
    usleep(kKeyHoldMicroseconds);
    ASSERT_TRUE(server_.RunXdotool({"keyup", "Return"}));
    EXPECT_TRUE(Shows(600, 100, kBackgroundColor)) << "the stage after Enter";
    ASSERT_TRUE(server_.RunXdotool({"keydown", "Right"}));
    usleep(kWalkMicroseconds);
    ASSERT_TRUE(server_.RunXdotool({"keyup", "Right"}));
    // Two seconds of walking from x 70 carry the player past x 310, where the camera holds it.
    EXPECT_TRUE(Shows(320, 360, kPlayerColor)) << "the player held at the screen's middle";

    ASSERT_TRUE(server_.RequestClose(kWindowTitle));
    ExpectCleanEnd(Drawing::Device);
}

}  // namespace
}  // namespace vorna::test
