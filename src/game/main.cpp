// TAMBRIX. Until the game itself lands, the program opens the engine's 640 x 480 16-bit window captioned
// "TAMBRIX" and shows the demo scene until the window is closed or Escape is pressed.
#include <vorna.h>

#include "demo_scene.h"

int main() {
    SetWindowTitle("TAMBRIX");
    ChangeWindowMode(1);
    ChangeScreenMode(640, 480, 16, 0);
    if (InitializeEngine() != 0) return 1;
    const int result = tambrix::RunDemoScene();
    TerminateEngine();
    return result == 0 ? 0 : 1;
}
