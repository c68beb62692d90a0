// How a route fares when played with a person's timing: every key change a few frames early or late.
// A route that wins only frame-exact shows a stage that nobody can win by play, so the tool moves each
// key change to where the most of such plays still reach the goal.
#pragma once

#include <vector>

#include "stage_play.h"

namespace stage_routes {

// One stretch in which a key is down: from its press frame up to, not including, its release frame, in
// play frames counted from 1.
struct KeyStretch {
    bool FrameKeys::*key;
    int pressFrame;
    int releaseFrame;
};

struct TimingSettings {
    int maxShift = 4;
    // Seeds of their own, apart from the ones the game's tests try.
    unsigned firstSeed = 1000;
    int tries = 16;
    int frameLimit = 6000;
};

std::vector<KeyStretch> StretchesOf(const std::vector<FrameKeys>& route);
// Each press and each release moved by its own random shift, a release never before the frame after its
// press; stretches of one key that come to overlap just hold the key.
std::vector<KeyStretch> Jittered(std::vector<KeyStretch> stretches, unsigned seed, int maxShift);
// How many of the settings' tries with jittered keys reach the goal without a miss.
int CountTimedWins(int stage, const std::vector<KeyStretch>& stretches, const TimingSettings& settings);
// The route with each key change moved, one after the other, to the place where the most jittered tries
// win, as long as the unjittered keys still win.
std::vector<FrameKeys> SteadiedRoute(int stage, const std::vector<FrameKeys>& route,
                                     const TimingSettings& settings);

}  // namespace stage_routes
