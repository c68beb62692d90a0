// TAMBRIX: the program runs the game from its title screen until the window is closed.
#include "game_main.h"

int main() {
    return tambrix::RunTambrix();
}
