// The engine alone in full screen, for the program tests that watch under an X server what its window
// does when the program loses and regains activation. The engine registers its own graph restore from the
// start; "--no-restore-handler" takes it away, as a program does that registers null after start-up, so
// that leaving full screen ends the program.
#include <vorna.h>

#include <cstring>

namespace {

constexpr const char* kTitle = "FullScreenProbe";
constexpr const char* kNoRestoreHandlerOption = "--no-restore-handler";
// Full screen needs a display mode of the screen's size: the test's X server offers only its own.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kColorBits = 32;

}  // namespace

int main(int argc, char** argv) {
    const bool noRestoreHandler = argc > 1 && std::strcmp(argv[1], kNoRestoreHandlerOption) == 0;
    SetWindowTitle(kTitle);
    ChangeWindowMode(0);
    ChangeScreenMode(kScreenWidth, kScreenHeight, kColorBits, 0);
    if (InitializeEngine() != 0) return 1;
    if (noRestoreHandler) RegisterGraphRestoreHandler(nullptr);
    while (HandleMessages() == 0) {
        EraseDrawScreen(nullptr);
        FlipScreen();
    }
    TerminateEngine();
    return 0;
}
