// The built program ended as its users end it, under an X server of the test's own: the title bar's close
// button (the window manager's WM_DELETE_WINDOW), the termination signals of a shell or a session
// (SIGTERM, SIGINT) and another client destroying the window, while the game sets its screen mode or once
// it runs. Each must run the end sequence, write its log lines with an empty leak dump and exit with 0,
// whether the program draws on the OpenGL device or, when the driver offers no OpenGL 3.3, in software; so
// must a program that was played first: Enter on the title and a walk past the point where the camera
// follows the player, seen on its window's pixels, on a stage of the test's own and on the repository's
// data, whose screens are compared loosely with what its pictures and map make.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/image/image_load.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "graphics_image/image_fixtures.h"
#include "program_fixture.h"

namespace vorna::test {
namespace {

enum class Ending { CloseButton, Terminate, Interrupt, WindowDestroyed, WindowDestroyedWhileRunning };

// The game's own start ends with a change of screen mode, which makes the device anew; after it, frames.
constexpr const char* kModeChangedLine = "画面モード変更処理は正常に終了しました";

struct Case {
    const char* name;
    Drawing drawing;
    Ending ending;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ProgramEndTest : public ProgramFixture, public ::testing::WithParamInterface<Case> {
  protected:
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
            case Ending::WindowDestroyed:
                DestroyWindow();
                break;
            case Ending::WindowDestroyedWhileRunning:
                ASSERT_TRUE(
                    WaitUntil([&] { return run_.ReadLog().find(kModeChangedLine) != std::string::npos; },
                              kStartTimeoutMs))
                    << "the game's screen mode was not set";
                DestroyWindow();
                break;
        }
    }

    // Another client destroys the window (XDestroyWindow).
    void DestroyWindow() {
        ASSERT_TRUE(
            server_.RunXdotool({"search", "--name", std::string("^") + kWindowTitle + "$", "windowclose"}));
    }
};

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
    {"WindowDestroyedOnDevice", Drawing::Device, Ending::WindowDestroyed},
    {"WindowDestroyedInSoftware", Drawing::Software, Ending::WindowDestroyed},
    {"WindowDestroyedWhileRunningOnDevice", Drawing::Device, Ending::WindowDestroyedWhileRunning},
    {"WindowDestroyedWhileRunningInSoftware", Drawing::Software, Ending::WindowDestroyedWhileRunning},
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
// The player stands on the floor at the screen's middle while the camera holds it.
constexpr int kMiddleX = 320;
constexpr int kPlayerRowY = 360;
// The HUD's line of the stage's remaining time: it changes every 50 frames of play, so its changes count
// frames however slowly the machine draws them.
constexpr int kTimeLineRight = 320;
constexpr int kTimeLineBottom = 30;
// Two changes are at least 50 frames of walking, which carry a player the camera does not hold 240 pixels
// off the middle.
constexpr int kTimeChangesWhileHeld = 2;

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

// A 160-column stage with a floor under the start place and its goal at the far end: the camera holds a
// player walking right at the screen's middle from x 310 to x 2870.
void WritePlayedResource() {
    const std::string root = kPlayedResource;
    for (const char* folder : {"/image", "/mapdata", "/enemydata"})
        std::filesystem::create_directories(root + folder);
    WriteSolidPng(root + "/image/start_img.png", 640, 480, kTitleColor);
    WriteSolidPng(root + "/image/bg_stage1.png", 960, 480, kBackgroundColor);
    WriteSolidPng(root + "/image/player.png", 140, 40, kPlayerColor);
    std::string map = "160 24\r\n3100 0 3200 480\r\n";
    for (int row = 0; row < 24; ++row) map += std::string(160, row == 19 ? '8' : '0') + "\r\n";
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
    // Waits up to the deadline until the window's pixel shows the colour; with a deadline of 0 it looks
    // once. A failure tells what the pixel showed.
    ::testing::AssertionResult Shows(int x, int y, std::uint32_t color,
                                     std::uint32_t deadlineMs = kGenerousDeadlineMs) {
        std::uint32_t seen = 0;
        const bool shown = WaitUntil(
            [&] { return server_.ReadWindowPixel(kWindowTitle, x, y, &seen) && IsNear(seen, color); },
            deadlineMs, kProgramPollMs);
        if (shown) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") shows " << std::hex << seen << " instead of " << color;
    }

    // Waits until the HUD's remaining time has changed this often.
    ::testing::AssertionResult TimeChanges(int changes) {
        std::vector<std::uint32_t> last;
        std::vector<std::uint32_t> now;
        int seen = 0;
        const bool counted = WaitUntil(
            [&] {
                if (!server_.ReadWindowPixels(kWindowTitle, kTimeLineRight, kTimeLineBottom, &now))
                    return false;
                if (!last.empty() && now != last) ++seen;
                last.swap(now);
                return seen >= changes;
            },
            kGenerousDeadlineMs, kProgramPollMs);
        if (counted) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the HUD's time changed " << seen << " times of " << changes;
    }
};

TEST_F(PlayedProgramTest, EnterOnTheTitleAndWalkingThenTheCloseButton) {
    WritePlayedResource();
    ASSERT_NO_FATAL_FAILURE(StartProgram(Drawing::Device, kPlayedResource));
    ASSERT_TRUE(server_.FocusWindow(kWindowTitle));
    EXPECT_TRUE(Shows(320, 240, kTitleColor)) << "the title";

    // Enter is held until the stage shows: a press and release between two frames' key states would pass
    // unseen, and only its first frame counts as a press.
    ASSERT_TRUE(server_.RunXdotool({"keydown", "Return"}));
    EXPECT_TRUE(Shows(600, 100, kBackgroundColor)) << "the stage after Enter";
    ASSERT_TRUE(server_.RunXdotool({"keyup", "Return"}));
    ASSERT_TRUE(server_.RunXdotool({"keydown", "Right"}));
    EXPECT_TRUE(Shows(kMiddleX, kPlayerRowY, kPlayerColor)) << "the player walked from x 70 to the middle";
    EXPECT_TRUE(TimeChanges(kTimeChangesWhileHeld));
    EXPECT_TRUE(Shows(kMiddleX, kPlayerRowY, kPlayerColor, 0)) << "the player held at the screen's middle";
    ASSERT_TRUE(server_.RunXdotool({"keyup", "Right"}));

    ASSERT_TRUE(server_.RequestClose(kWindowTitle));
    ExpectCleanEnd(Drawing::Device);
}

// The repository's data: the screens a player sees are compared, pixel by pixel, with the pictures they
// are made of; a share of pixels may differ (enemies, the HUD's texts, edges a pixel off).
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kCellSize = 20;
constexpr double kTitleShare = 0.97;
constexpr double kStageShare = 0.9;
// Every fourth pixel each way: enough to tell one scroll from the next.
constexpr int kSampleStep = 4;
// The HUD's texts lie in this box; the player, where the camera holds it, around its screen x.
constexpr int kHudRight = 320;
constexpr int kHudBottom = 80;
constexpr int kCameraHoldX = 310;
// The player's start, and the last place the search for the camera's place tries.
constexpr int kStartX = 70;
constexpr int kLastSearchedX = 600;
// The walk's screens are grabbed this often: the player walks 4.8 pixels a frame, and once the view
// scrolls it is a few dozen frames from the first pit or the first enemy.
constexpr std::uint32_t kGrabPollMs = 5;
// A grab may catch a frame half drawn, the upper part from one frame and the lower from the next: the
// comparison takes the best of this many frames from the first scrolled one on.
constexpr std::size_t kWalkedFrames = 4;

// An image of the repository's data, decoded by the engine's readers and kept as 0xRRGGBB pixels.
class DataImage {
  public:
    explicit DataImage(const char* name) {
        const std::string path = std::string(TAMBRIX_RESOURCE_DIR) + "/image/" + name;
        PIXELIMAGE image{};
        if (LoadPixelImage(path.c_str(), nullptr, 0, 0, &image, 0) != 0) return;
        width_ = image.width;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x)
                pixels_.push_back(ReadPixelAsARGB8(&image, x, y) & 0xFFFFFF);
        }
        FreePixelImage(&image);
    }

    bool loaded() const { return !pixels_.empty(); }
    int width() const { return width_; }
    std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  private:
    int width_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// The cells of the repository's stage 1, one string of digits per row.
std::vector<std::string> ReadStageOneRows() {
    std::ifstream file(std::string(TAMBRIX_RESOURCE_DIR) + "/mapdata/map1.txt", std::ios::binary);
    std::vector<std::string> rows;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(line);
    }
    // The head's two lines: size and goal.
    rows.erase(rows.begin(), rows.begin() + std::min<std::size_t>(2, rows.size()));
    return rows;
}

struct ShareCount {
    int compared = 0;
    int matching = 0;
    void Add(std::uint32_t seen, std::uint32_t expected) {
        ++compared;
        if (IsNear(seen, expected)) ++matching;
    }
    double Share() const { return compared == 0 ? 0.0 : static_cast<double>(matching) / compared; }
};

double TitleShare(const std::vector<std::uint32_t>& screen, const DataImage& title) {
    ShareCount count;
    for (int y = 0; y < kScreenHeight; y += kSampleStep) {
        for (int x = 0; x < kScreenWidth; x += kSampleStep)
            count.Add(screen[y * kScreenWidth + x], title.At(x, y));
    }
    return count.Share();
}

// Stage 1 as the game's camera shows it with the player at map x playerX: the background where a cell is
// empty or solid but not drawn, the plain tiles 1 and 2.
class StageOneView {
  public:
    StageOneView()
        : rows_(ReadStageOneRows()), background_("bg_stage1.png"), tile1_("tile1.png"), tile2_("tile2.png") {}

    bool loaded() const {
        return !rows_.empty() && background_.loaded() && tile1_.loaded() && tile2_.loaded();
    }

    // The screen y below the cell the player lands on at the start (every cell but the empty and the jewel
    // ones is solid): from there down, left of the hold point, only the scroll changes the screen, as
    // neither the player, standing above, nor an enemy, coming from the right, reaches it before.
    int BelowStartGround() const {
        std::size_t row = 0;
        const auto passable = [](char cell) { return cell == '0' || cell == '9'; };
        while (row < rows_.size() && passable(rows_[row][kStartX / kCellSize])) ++row;
        return static_cast<int>(row + 1) * kCellSize;
    }

    double Share(const std::vector<std::uint32_t>& screen, int playerX) const {
        const int mapWidth = static_cast<int>(rows_.front().size()) * kCellSize;
        const int mapScroll = playerX < kCameraHoldX ? 0 : kCameraHoldX - playerX;
        const int backgroundScroll =
            playerX < kCameraHoldX
                ? 0
                : static_cast<int>(static_cast<double>(playerX - 320) / (mapWidth - kScreenWidth) *
                                   (kScreenWidth - background_.width()));
        const int playerScreenX = playerX + mapScroll;
        ShareCount count;
        for (int y = 0; y < kScreenHeight; y += kSampleStep) {
            for (int x = 0; x < kScreenWidth; x += kSampleStep) {
                if ((x < kHudRight && y < kHudBottom) || (x >= playerScreenX - 4 && x < playerScreenX + 24))
                    continue;
                const int mapX = x - mapScroll;
                const char cell = rows_[y / kCellSize][mapX / kCellSize];
                const std::uint32_t seen = screen[y * kScreenWidth + x];
                if (cell == '0' || (cell >= '5' && cell <= '8')) {
                    count.Add(seen, background_.At(x - backgroundScroll, y));
                } else if (cell == '1' || cell == '2') {
                    count.Add(seen, (cell == '1' ? tile1_ : tile2_).At(mapX % kCellSize, y % kCellSize));
                }
            }
        }
        return count.Share();
    }

  private:
    std::vector<std::string> rows_;
    DataImage background_;
    DataImage tile1_;
    DataImage tile2_;
};

// Whether the screen below the ground left of the camera's hold point differs from the start's.
bool GroundMoved(const StageOneView& stage, const std::vector<std::uint32_t>& screen,
                 const std::vector<std::uint32_t>& start) {
    for (int y = stage.BelowStartGround(); y < kScreenHeight; ++y) {
        for (int x = 0; x < kCameraHoldX; ++x) {
            if (!IsNear(screen[y * kScreenWidth + x], start[y * kScreenWidth + x])) return true;
        }
    }
    return false;
}

struct CameraPlace {
    int playerX = 0;
    double share = 0.0;
};

// The player's place whose view the screen shows best. Short of the hold point every place shows the same
// view, which the start stands for.
CameraPlace BestPlace(const StageOneView& stage, const std::vector<std::uint32_t>& screen) {
    CameraPlace best{kStartX, stage.Share(screen, kStartX)};
    for (int playerX = kCameraHoldX; playerX <= kLastSearchedX; ++playerX) {
        const double share = stage.Share(screen, playerX);
        if (share > best.share) best = {playerX, share};
    }
    return best;
}

TEST_F(PlayedProgramTest, TheRepositoryDataShowsItsTitleAndStageOneWhileWalking) {
    const DataImage title("start_img.png");
    const StageOneView stage;
    ASSERT_TRUE(title.loaded() && stage.loaded()) << "the repository's data under " << TAMBRIX_RESOURCE_DIR;
    ASSERT_NO_FATAL_FAILURE(StartProgram(Drawing::Device));
    ASSERT_TRUE(server_.FocusWindow(kWindowTitle));

    std::vector<std::uint32_t> screen;
    const auto readScreen = [&] {
        return server_.ReadWindowPixels(kWindowTitle, kScreenWidth, kScreenHeight, &screen);
    };
    const bool titleShown =
        WaitUntil([&] { return readScreen() && TitleShare(screen, title) >= kTitleShare; },
                  kGenerousDeadlineMs, kProgramPollMs);
    EXPECT_TRUE(titleShown) << "the title picture; last seen share " << TitleShare(screen, title);

    // Enter is held until the title goes, as in the test above, and no longer: held past the keyboard's
    // repeat delay it would press again on the stage.
    ASSERT_TRUE(server_.RunXdotool({"keydown", "Return"}));
    const bool titleGone = WaitUntil([&] { return readScreen() && TitleShare(screen, title) < kTitleShare; },
                                     kGenerousDeadlineMs, kProgramPollMs);
    ASSERT_TRUE(server_.RunXdotool({"keyup", "Return"}));
    ASSERT_TRUE(titleGone) << "the title stayed after Enter";
    const bool stageShown =
        WaitUntil([&] { return readScreen() && stage.Share(screen, kStartX) >= kStageShare; },
                  kGenerousDeadlineMs, kProgramPollMs);
    ASSERT_TRUE(stageShown) << "stage 1 at its start; last seen share " << stage.Share(screen, kStartX);

    // Right is held until a grabbed screen shows the view scrolling, and the screens of the frames from
    // there on are compared with the data once the key is up: a full comparison takes long on a busy
    // machine, and a player who walks on meanwhile falls into the first pit or meets the first enemy.
    const std::vector<std::uint32_t> start = screen;
    ASSERT_TRUE(server_.RunXdotool({"keydown", "Right"}));
    const bool moved = WaitUntil([&] { return readScreen() && GroundMoved(stage, screen, start); },
                                 kGenerousDeadlineMs, kGrabPollMs);
    std::vector<std::vector<std::uint32_t>> walked{screen};
    const auto grabNextFrame = [&] {
        if (readScreen() && screen != walked.back()) walked.push_back(screen);
        return walked.size() >= kWalkedFrames;
    };
    const bool framesGrabbed = moved && WaitUntil(grabNextFrame, kGenerousDeadlineMs, kGrabPollMs);
    ASSERT_TRUE(server_.RunXdotool({"keyup", "Right"}));
    ASSERT_TRUE(moved) << "the view did not scroll while the player walked right";
    ASSERT_TRUE(framesGrabbed) << "the screen stood still after the scroll began";
    CameraPlace best;
    for (const std::vector<std::uint32_t>& walkedScreen : walked) {
        const CameraPlace place = BestPlace(stage, walkedScreen);
        if (place.playerX > kCameraHoldX && place.share > best.share) best = place;
    }
    EXPECT_GE(best.share, kStageShare) << "stage 1 as its map and pictures make it, scrolled by the walk; "
                                       << "best with the player at x " << best.playerX;

    ASSERT_TRUE(server_.RequestClose(kWindowTitle));
    ExpectCleanEnd(Drawing::Device);
}

}  // namespace
}  // namespace vorna::test
