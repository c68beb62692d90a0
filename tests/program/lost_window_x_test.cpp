// A frame shown on a window that another X client has just destroyed, before any event told the program:
// the requests that show it fail (the window surface's drawing context is made for a window that is gone,
// and freeing it fails again when the window closes), and the program must live on and close the window
// in order, through a drawing context as through the device. The window is made by the window layer with
// SDL's X11 driver in a child process, since this program's other tests and SDL's state belong to no X
// server; the child exits with 0 once the window layer has closed the window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/d3d/d3d_library.h"
#include "platform/gdi/dib_present.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "private_x_server.h"
#include "support/wait_until.h"

namespace vorna::test {
namespace {

constexpr const char* kClassName = "LostOnX";
constexpr const char* kTitle = "lost-window";
constexpr int kWindowWidth = 160;
constexpr int kWindowHeight = 120;
constexpr int kReadyTimeoutMs = 60000;
constexpr std::uint32_t kChildEndMs = 90000;

enum ChildExit { kClosed = 0, kNoWindow = 2, kNoDevice = 3, kNotClosed = 4 };

enum class Frame { DrawingContext, Device };

struct Case {
    const char* name;
    Frame frame;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

void DrainMessages() {
    plat::Message message{};
    while (plat::PeekMessage(&message, plat::PeekScope::AnyWindow, nullptr, plat::PeekAction::Remove)) {
        plat::DispatchMessage(message);
    }
}

plat::Direct3DDevice9* MakeDevice(plat::Direct3D9* direct3d, plat::WindowHandle window) {
    plat::D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kWindowWidth;
    parameters.BackBufferHeight = kWindowHeight;
    parameters.BackBufferFormat = plat::D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = plat::D3DSWAPEFFECT_COPY;
    parameters.hDeviceWindow = window;
    parameters.Windowed = 1;
    parameters.PresentationInterval = plat::D3DPRESENT_INTERVAL_IMMEDIATE;
    plat::Direct3DDevice9* device = nullptr;
    direct3d->CreateDevice(plat::D3DADAPTER_DEFAULT, plat::D3DDEVTYPE_HAL, window,
                           plat::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device);
    return device;
}

// SDL's own connection to the X server.
Display* SdlConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

void ShowFrame(plat::WindowHandle window, plat::Direct3DDevice9* device) {
    if (device != nullptr) {
        device->Present(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    plat::DeviceContext dc = plat::GetDC(window);
    if (dc != nullptr) plat::ReleaseDC(window, dc);
}

// The child: shows the window (with a device on it for the device's frame, none shown yet) and tells the
// parent; once the parent has destroyed the window, shows a frame and pumps messages until the window
// layer closed the window. The child starts with Xlib's own error handler, which ends the process, as a
// program does.
[[noreturn]] void ShowFrameOnDestroyedWindow(const std::string& server, Frame frame, int readyFd, int goFd) {
    setenv("DISPLAY", server.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    XSetErrorHandler(nullptr);
    plat::RegisterWindowClass(kClassName, plat::DefWindowProc);
    const plat::WindowHandle window = plat::CreateWindow(plat::WindowCreateParams{
        kClassName, kTitle, plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 0, kWindowWidth, kWindowHeight});
    if (window == nullptr) _exit(kNoWindow);
    Display* display = SdlConnection(plat::GetSdlWindow(window));
    if (display == nullptr) _exit(kNoWindow);
    plat::Direct3D9* direct3d = nullptr;
    plat::Direct3DDevice9* device = nullptr;
    if (frame == Frame::Device) {
        direct3d = plat::Direct3DCreate9(plat::D3D_SDK_VERSION);
        device = direct3d != nullptr ? MakeDevice(direct3d, window) : nullptr;
        if (device == nullptr) _exit(kNoDevice);
    }
    char byte = 1;
    if (write(readyFd, &byte, 1) != 1 || read(goFd, &byte, 1) != 1) _exit(kNoWindow);
    ShowFrame(window, device);
    const bool closed = WaitUntil(
        [&] {
            DrainMessages();
            return !plat::IsWindow(window);
        },
        kChildEndMs);
    if (device != nullptr) device->Release();
    if (direct3d != nullptr) direct3d->Release();
    // The server's answers to everything SDL sent, the failures of the window's end included, reach the
    // error handlers.
    XSync(display, False);
    _exit(closed ? kClosed : kNotClosed);
}

class LostWindowOnXTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server_.Start(&error)) << error;
    }

    void TearDown() override {
        if (goFd_ >= 0) close(goFd_);
        if (child_ <= 0) return;
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }

    // Starts the child and waits until its window is shown.
    void ShowWindow(Frame frame) {
        int ready[2] = {-1, -1};
        int go[2] = {-1, -1};
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            close(ready[0]);
            close(go[1]);
            ShowFrameOnDestroyedWindow(server_.DisplayName(), frame, ready[1], go[0]);
        }
        close(ready[1]);
        close(go[0]);
        goFd_ = go[1];
        pollfd readable{ready[0], POLLIN, 0};
        char byte = 0;
        const bool shown = poll(&readable, 1, kReadyTimeoutMs) == 1 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        ASSERT_TRUE(shown) << "the window was not shown; child " << EndOfChild();
    }

    // How the child ended: "exit code N" or the signal, once it has.
    std::string EndOfChild() {
        int status = 0;
        const bool ended =
            WaitUntil([&] { return waitpid(child_, &status, WNOHANG) == child_; }, kChildEndMs);
        child_ = -1;
        if (!ended) return "still running";
        if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
        return "exit code " + std::to_string(WEXITSTATUS(status));
    }

    PrivateXServer server_;
    pid_t child_ = -1;
    int goFd_ = -1;
};

TEST_P(LostWindowOnXTest, FrameOnAWindowJustDestroyedEndsInAnOrderlyClose) {
    ASSERT_NO_FATAL_FAILURE(ShowWindow(GetParam().frame));
    // xdotool's requests are carried out before it ends (XDestroyWindow), so the window is gone before
    // the child shows its frame.
    ASSERT_TRUE(server_.RunXdotool({"search", "--name", std::string("^") + kTitle + "$", "windowclose"}));
    const char go = 1;
    ASSERT_EQ(write(goFd_, &go, 1), 1);
    EXPECT_EQ(EndOfChild(), "exit code 0");
}

const Case kCases[] = {{"DrawingContext", Frame::DrawingContext}, {"Device", Frame::Device}};

INSTANTIATE_TEST_SUITE_P(Frames, LostWindowOnXTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace vorna::test
