// The demo scene the program shows until the game itself lands: the images of resource/demo/ moving over
// a sky, drawn with the engine's blend modes, one frame per vertical blank.
#pragma once

namespace tambrix {

inline constexpr int kDemoBallCount = 8;
inline constexpr int kDemoBarFrames = 3;

struct DemoImages {
    int sky = -1;
    int ball = -1;
    int star = -1;
    int bars[kDemoBarFrames] = {-1, -1, -1};
};

struct DemoBall {
    float x;
    float y;
    float dx;
    float dy;
};

// The scene's images and balls; each frame moves it on by one tick.
class DemoScene {
  public:
    // Loads the images of resource/demo/; false when one cannot be loaded.
    bool Load();
    // Draws the next frame on the current draw screen; the caller flips it.
    void DrawNextFrame();

  private:
    DemoImages images_;
    DemoBall balls_[kDemoBallCount] = {};
    int tick_ = 0;
};

// Runs until the window is closed or Escape is pressed; 0, or -1 when an image cannot be loaded.
int RunDemoScene();

}  // namespace tambrix
