// Playing a stage headless, frame by frame with chosen keys: the search and the timing check share it.
#pragma once

namespace stage_routes {

// The keys down in one play frame.
struct FrameKeys {
    bool left = false;
    bool right = false;
    bool enter = false;
};

// The program-start state, then the stage's set-up frame: the next frame is its first play frame.
void StartStage(int stage);
void PlayFrame(const FrameKeys& keys);
bool ReachedGoal();

}  // namespace stage_routes
