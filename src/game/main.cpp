// TAMBRIX: the program runs the game from its title screen until the window is closed. "--software"
// draws without the GL device, as on a machine without one (the whole-program benchmark runs both).
#include <vorna.h>

#include <cstring>

#include "game_main.h"

namespace {

bool AskedForSoftware(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--software") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (AskedForSoftware(argc, argv)) SetUseHardwareDrawing(0);
    return tambrix::RunTambrix();
}
