// TAMBRIX. Until the game itself lands, the program opens the engine's 640 x 480 window captioned
// "TAMBRIX" and runs the message loop until the window is closed.
#include <vorna.h>

#include <ctime>

namespace {

constexpr long kFrameNanoseconds = 16'000'000;

void WaitForNextFrame() {
    const timespec frame{0, kFrameNanoseconds};
    nanosleep(&frame, nullptr);
}

}  // namespace

int main() {
    SetWindowTitle("TAMBRIX");
    ChangeWindowMode(1);
    if (InitializeEngine() != 0) return 1;
    while (HandleMessages() == 0) WaitForNextFrame();
    TerminateEngine();
    return 0;
}
