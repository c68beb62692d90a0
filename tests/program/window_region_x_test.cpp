// A window's region on a real X server: outside the region the screen shows what lies under the window
// (the root window), inside it the window's own pixels. The window is made by the window layer with SDL's
// X11 driver in a child process, since this program's other tests and SDL's state belong to no X server.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/window/message_queue.h"
#include "platform/window/region.h"
#include "platform/window/window.h"
#include "private_x_server.h"
#include "support/wait_until.h"

namespace vorna::test {
namespace {

constexpr const char* kClassName = "RegionOnX";
constexpr int kWindowX = 100;
constexpr int kWindowY = 80;
constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 120;
constexpr std::uint32_t kWindowColor = 0x2080C0;
// A pass of the child's paint loop waits this long for the word to stop.
constexpr int kPaintIntervalMs = 10;
constexpr int kReadyTimeoutMs = 60000;

// Window coordinates: a tall block on the left and a low strip on the right, with a gap between.
constexpr plat::Rect kLeftBlock{0, 0, 80, kWindowHeight};
constexpr plat::Rect kRightStrip{120, 0, kWindowWidth, 40};

enum ChildExit { kShown = 0, kNoWindow = 2, kRegionRefused = 3 };

struct Probe {
    const char* where;
    int x, y;  // window coordinates
    bool inside;
};

constexpr Probe kProbes[] = {
    {"left block", 40, 60, true},
    {"gap", 100, 60, false},
    {"right strip", 160, 20, true},
    {"under the strip", 160, 90, false},
};

void PaintWindow(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_FillRect(
        surface, nullptr,
        SDL_MapRGB(surface->format, kWindowColor >> 16, (kWindowColor >> 8) & 0xFF, kWindowColor & 0xFF));
    SDL_UpdateWindowSurface(window);
}

void DrainMessages() {
    plat::Message message{};
    while (plat::PeekMessage(&message, plat::PeekScope::AnyWindow, nullptr, plat::PeekAction::Remove)) {
        plat::DispatchMessage(message);
    }
}

// The child: shows the shaped window and paints it until the parent writes to stopFd.
[[noreturn]] void ShowShapedWindow(const std::string& display, int readyFd, int stopFd) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    plat::RegisterWindowClass(kClassName, plat::DefWindowProc);
    const plat::WindowHandle window =
        plat::CreateWindow(plat::WindowCreateParams{kClassName, "region", plat::WS_POPUP | plat::WS_VISIBLE,
                                                    0, kWindowX, kWindowY, kWindowWidth, kWindowHeight});
    if (window == nullptr) _exit(kNoWindow);
    const plat::RegionHandle region =
        plat::CreateRectRegion(kLeftBlock.left, kLeftBlock.top, kLeftBlock.right, kLeftBlock.bottom);
    const plat::RegionHandle strip =
        plat::CreateRectRegion(kRightStrip.left, kRightStrip.top, kRightStrip.right, kRightStrip.bottom);
    if (!plat::UniteRegions(region, region, strip) || !plat::SetWindowRgn(window, region))
        _exit(kRegionRefused);
    const char ready = 1;
    if (write(readyFd, &ready, 1) != 1) _exit(kNoWindow);
    pollfd stop{stopFd, POLLIN, 0};
    do {
        PaintWindow(plat::GetSdlWindow(window));
        DrainMessages();
    } while (poll(&stop, 1, kPaintIntervalMs) == 0);
    _exit(kShown);
}

bool IsOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::filesystem::path folder(std::string(rest.substr(0, colon)));
        if (std::filesystem::exists(folder / program)) return true;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

class WindowRegionOnXTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        if (!IsOnPath("Xvfb")) GTEST_SKIP() << "no Xvfb on PATH (the xvfb package)";
        ASSERT_TRUE(server_.Start(&error)) << error;
        // What the screen shows at each probe before the window exists.
        for (std::size_t i = 0; i < std::size(kProbes); ++i) {
            ASSERT_TRUE(ReadProbe(kProbes[i], &background_[i]));
            ASSERT_NE(background_[i], kWindowColor) << kProbes[i].where;
        }
    }

    void TearDown() override {
        if (child_ <= 0) return;
        close(stopFd_);
        int status = 0;
        waitpid(child_, &status, 0);
    }

    // Starts the child and waits until its window is shaped.
    void ShowWindow() {
        int ready[2] = {-1, -1};
        int stop[2] = {-1, -1};
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(stop), 0);
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            close(ready[0]);
            close(stop[1]);
            ShowShapedWindow(server_.DisplayName(), ready[1], stop[0]);
        }
        close(ready[1]);
        close(stop[0]);
        stopFd_ = stop[1];
        pollfd readable{ready[0], POLLIN, 0};
        char byte = 0;
        const bool shown = poll(&readable, 1, kReadyTimeoutMs) == 1 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (!shown) {
            int status = 0;
            waitpid(child_, &status, 0);
            child_ = -1;
            FAIL() << "the window was not shown; child status " << status;
        }
    }

    bool ReadProbe(const Probe& probe, std::uint32_t* rgb) {
        return server_.ReadScreenPixel(kWindowX + probe.x, kWindowY + probe.y, rgb);
    }

    std::uint32_t Expected(std::size_t i) const { return kProbes[i].inside ? kWindowColor : background_[i]; }

    bool ScreenShowsProbes() {
        for (std::size_t i = 0; i < std::size(kProbes); ++i) {
            std::uint32_t rgb = 0;
            if (!ReadProbe(kProbes[i], &rgb) || rgb != Expected(i)) return false;
        }
        return true;
    }

    PrivateXServer server_;
    std::uint32_t background_[std::size(kProbes)] = {};
    pid_t child_ = -1;
    int stopFd_ = -1;
};

TEST_F(WindowRegionOnXTest, OutsideTheRegionTheRootShowsThrough) {
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    EXPECT_TRUE(WaitUntil([&] { return ScreenShowsProbes(); }));
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
        std::uint32_t rgb = 0;
        ASSERT_TRUE(ReadProbe(kProbes[i], &rgb));
        EXPECT_EQ(rgb, Expected(i)) << kProbes[i].where;
    }
    close(stopFd_);
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, 0), child_);
    child_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kShown) << "child status " << status;
}

}  // namespace
}  // namespace vorna::test
