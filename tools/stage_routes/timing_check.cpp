#include "timing_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "game/game_state.h"

namespace stage_routes {

namespace {

constexpr bool FrameKeys::*kKeys[] = {&FrameKeys::left, &FrameKeys::right, &FrameKeys::enter};
// How far the steadying looks for a better place of a key change.
constexpr int kSteadyReach = 6;
constexpr int kSteadyPasses = 2;
constexpr int kHeldToTheEnd = 1 << 20;

// How far the stretches' keys carry the player: the goal counts more than any place on the way.
double Progress(int stage, const std::vector<KeyStretch>& stretches, int frameLimit) {
    constexpr double kGoalWorth = 1e6;
    StartStage(stage);
    for (int playFrame = 1; playFrame <= frameLimit; ++playFrame) {
        FrameKeys keys;
        for (const KeyStretch& s : stretches) {
            if (s.pressFrame <= playFrame && playFrame < s.releaseFrame) keys.*s.key = true;
        }
        const double x = tambrix::PlayerX;
        PlayFrame(keys);
        if (ReachedGoal()) return kGoalWorth;
        if (tambrix::CurrentState != tambrix::GAMESTATE_PLAY) return x;
    }
    return tambrix::PlayerX;
}

bool Wins(int stage, const std::vector<KeyStretch>& stretches, int frameLimit) {
    constexpr double kGoalWorth = 1e6;
    return Progress(stage, stretches, frameLimit) == kGoalWorth;
}

// The jittered tries' progress added up.
double TimedProgress(int stage, const std::vector<KeyStretch>& stretches, const TimingSettings& settings) {
    double total = 0.0;
    for (int i = 0; i < settings.tries; ++i) {
        const unsigned seed = settings.firstSeed + static_cast<unsigned>(i);
        total += Progress(stage, Jittered(stretches, seed, settings.maxShift), settings.frameLimit);
    }
    return total;
}

// The stretches' keys of every play frame up to the one that reaches the goal.
std::vector<FrameKeys> KeysToGoal(int stage, const std::vector<KeyStretch>& stretches, int frameLimit) {
    std::vector<FrameKeys> route(static_cast<std::size_t>(frameLimit));
    for (const KeyStretch& s : stretches) {
        for (int frame = s.pressFrame; frame < s.releaseFrame && frame <= frameLimit; ++frame)
            route[frame - 1].*s.key = true;
    }
    StartStage(stage);
    for (std::size_t frame = 0; frame < route.size(); ++frame) {
        PlayFrame(route[frame]);
        if (ReachedGoal()) {
            route.resize(frame + 1);
            break;
        }
    }
    return route;
}

// Whether the stretch may take this frame as its press (or release) without passing its other end or a
// neighbour of the same key.
bool FitsAmongItsKey(const std::vector<KeyStretch>& stretches, std::size_t index) {
    const KeyStretch& moved = stretches[index];
    if (moved.pressFrame < 1 || moved.releaseFrame <= moved.pressFrame) return false;
    for (std::size_t other = 0; other < stretches.size(); ++other) {
        const KeyStretch& s = stretches[other];
        if (other == index || s.key != moved.key) continue;
        if (s.pressFrame <= moved.releaseFrame && moved.pressFrame <= s.releaseFrame) return false;
    }
    return true;
}

// Moves one end of one stretch to the place, within reach, where the jittered tries get furthest.
void SteadyEnd(int stage, std::vector<KeyStretch>& stretches, std::size_t index, int KeyStretch::*end,
               const TimingSettings& settings) {
    const int original = stretches[index].*end;
    int bestShift = 0;
    double bestProgress = TimedProgress(stage, stretches, settings);
    for (int shift = -kSteadyReach; shift <= kSteadyReach; ++shift) {
        if (shift == 0) continue;
        stretches[index].*end = original + shift;
        if (!FitsAmongItsKey(stretches, index) || !Wins(stage, stretches, settings.frameLimit)) continue;
        const double progress = TimedProgress(stage, stretches, settings);
        if (progress > bestProgress || (progress == bestProgress && std::abs(shift) < std::abs(bestShift))) {
            bestProgress = progress;
            bestShift = shift;
        }
    }
    stretches[index].*end = original + bestShift;
}

// Drops each stretch of the key whose absence the route can afford: the unjittered keys still win and
// the jittered tries get at least as far. Fewer key changes leave fewer to be keyed a little wrong, and
// a spare press that a person's timing moves onto a landing jumps where nobody meant to.
void DropSpareStretches(int stage, std::vector<KeyStretch>& stretches, bool FrameKeys::*key,
                        const TimingSettings& settings) {
    double progress = TimedProgress(stage, stretches, settings);
    for (std::size_t index = 0; index < stretches.size();) {
        if (stretches[index].key != key) {
            ++index;
            continue;
        }
        std::vector<KeyStretch> without = stretches;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(index));
        const double withoutProgress =
            Wins(stage, without, settings.frameLimit) ? TimedProgress(stage, without, settings) : -1.0;
        if (withoutProgress < progress) {
            ++index;
            continue;
        }
        stretches = std::move(without);
        progress = withoutProgress;
    }
}

// Joins each stretch of the key with the next one of the same key where holding the key through the gap
// costs nothing, as with the Enter presses above: a walk held on is what a person keys anyway.
void JoinGaps(int stage, std::vector<KeyStretch>& stretches, bool FrameKeys::*key,
              const TimingSettings& settings) {
    double progress = TimedProgress(stage, stretches, settings);
    for (std::size_t index = 0; index < stretches.size(); ++index) {
        if (stretches[index].key != key) continue;
        const auto next = std::find_if(stretches.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                       stretches.end(), [key](const KeyStretch& s) { return s.key == key; });
        if (next == stretches.end()) continue;
        std::vector<KeyStretch> joined = stretches;
        joined[index].releaseFrame = next->releaseFrame;
        joined.erase(joined.begin() + (next - stretches.begin()));
        const double joinedProgress =
            Wins(stage, joined, settings.frameLimit) ? TimedProgress(stage, joined, settings) : -1.0;
        if (joinedProgress < progress) continue;
        stretches = std::move(joined);
        progress = joinedProgress;
        --index;  // the joined stretch may reach the one after as well
    }
}

}  // namespace

std::vector<KeyStretch> StretchesOf(const std::vector<FrameKeys>& route) {
    std::vector<KeyStretch> stretches;
    for (bool FrameKeys::*key : kKeys) {
        bool down = false;
        for (std::size_t frame = 0; frame < route.size(); ++frame) {
            const bool now = route[frame].*key;
            const int playFrame = static_cast<int>(frame) + 1;
            if (now && !down) stretches.push_back({key, playFrame, playFrame});
            if (!now && down) stretches.back().releaseFrame = playFrame;
            down = now;
        }
        // A key still down at the goal stays down: its release is no part of the play.
        if (down) stretches.back().releaseFrame = kHeldToTheEnd;
    }
    std::sort(stretches.begin(), stretches.end(),
              [](const KeyStretch& a, const KeyStretch& b) { return a.pressFrame < b.pressFrame; });
    return stretches;
}

std::vector<KeyStretch> Jittered(std::vector<KeyStretch> stretches, unsigned seed, int maxShift) {
    std::mt19937 random(seed);
    const auto shift = [&] { return static_cast<int>(random() % (2 * maxShift + 1)) - maxShift; };
    for (KeyStretch& s : stretches) {
        s.pressFrame = std::max(1, s.pressFrame + shift());
        s.releaseFrame = std::max(s.pressFrame + 1, s.releaseFrame + shift());
    }
    return stretches;
}

int CountTimedWins(int stage, const std::vector<KeyStretch>& stretches, const TimingSettings& settings) {
    int wins = 0;
    for (int i = 0; i < settings.tries; ++i) {
        const unsigned seed = settings.firstSeed + static_cast<unsigned>(i);
        wins += Wins(stage, Jittered(stretches, seed, settings.maxShift), settings.frameLimit);
    }
    return wins;
}

std::vector<FrameKeys> SteadiedRoute(int stage, const std::vector<FrameKeys>& route,
                                     const TimingSettings& settings) {
    std::vector<KeyStretch> stretches = StretchesOf(route);
    JoinGaps(stage, stretches, &FrameKeys::right, settings);
    DropSpareStretches(stage, stretches, &FrameKeys::enter, settings);
    DropSpareStretches(stage, stretches, &FrameKeys::left, settings);
    for (int pass = 0; pass < kSteadyPasses; ++pass) {
        for (std::size_t index = 0; index < stretches.size(); ++index) {
            SteadyEnd(stage, stretches, index, &KeyStretch::pressFrame, settings);
            // An Enter stretch jumps on its press alone.
            if (stretches[index].key != &FrameKeys::enter && stretches[index].releaseFrame != kHeldToTheEnd)
                SteadyEnd(stage, stretches, index, &KeyStretch::releaseFrame, settings);
        }
    }
    return KeysToGoal(stage, stretches, settings.frameLimit);
}

}  // namespace stage_routes
