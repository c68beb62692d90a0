// The demo scene the program shows until the game itself lands: the images of resource/demo/ moving over
// a sky, drawn with the engine's blend modes, one frame per vertical blank.
#pragma once

namespace tambrix {

// Runs until the window is closed or Escape is pressed; 0, or -1 when an image cannot be loaded.
int RunDemoScene();

}  // namespace tambrix
