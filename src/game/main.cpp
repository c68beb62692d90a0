// TAMBRIX. Until the game itself lands, the program opens the engine's 640 x 480 16-bit window captioned
// "TAMBRIX" and shows the demo scene until the window is closed or Escape is pressed. "--software" draws
// without the GL device, as on a machine without one (the whole-program benchmark runs both).
#include <vorna.h>

#include <cstring>

#include "demo_scene.h"

namespace {

bool AskedForSoftware(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--software") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    SetWindowTitle("TAMBRIX");
    ChangeWindowMode(1);
    ChangeScreenMode(640, 480, 16, 0);
    if (AskedForSoftware(argc, argv)) SetUseHardwareDrawing(0);
    if (InitializeEngine() != 0) return 1;
    const int result = tambrix::RunDemoScene();
    TerminateEngine();
    return result == 0 ? 0 : 1;
}
