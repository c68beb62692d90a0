#include "route_search.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "game/game_flow.h"
#include "game/game_state.h"
#include "game/keys.h"
#include "game/movement_patterns.h"
#include "game/play_rules.h"
#include "game_snapshot.h"

namespace stage_routes {

using namespace tambrix;

namespace {

enum class Direction { None, Right, Left };

struct Action {
    Direction direction;
    bool jump;
};

constexpr Action kActions[] = {
    {Direction::Right, false}, {Direction::Right, true}, {Direction::None, false},
    {Direction::None, true},   {Direction::Left, false}, {Direction::Left, true},
};

// How a candidate was reached: its parent's entry and the segment's action (the root has parent -1).
struct PathEntry {
    int parent;
    Action action;
};

// Candidates this close to each other count as one: the beam keeps the better and stays varied.
using Likeness = std::tuple<int, int, bool, int, int, int>;

struct Candidate {
    GameSnapshot snapshot;
    int pathIndex;
    double score;
    Likeness likeness;
};

FrameKeys KeysOf(const Action& action, int frameInSegment) {
    FrameKeys keys;
    keys.left = action.direction == Direction::Left;
    keys.right = action.direction == Direction::Right;
    keys.enter = action.jump && frameInSegment == 0;
    return keys;
}

void PlayFrame(const FrameKeys& keys) {
    char states[kKeyCodeCount] = {};
    states[DIK_LEFT] = keys.left;
    states[DIK_RIGHT] = keys.right;
    states[DIK_RETURN] = keys.enter;
    AdvanceFrame(states);
}

bool ReachedGoal() {
    return CurrentState == GAMESTATE_RESULT || CurrentState == GAMESTATE_ALLCLEAR;
}

double Score(const SearchSettings& settings) {
    return PlayerX + settings.pixelsPerJewel * StageScore / kJewelScore;
}

int DeadEnemies() {
    return static_cast<int>(std::count_if(EnemyTable.begin(), EnemyTable.end(),
                                          [](const ENEMYRECORD& enemy) { return enemy.dead; }));
}

Likeness LikenessOfCurrent() {
    constexpr int kPixelGrain = 3;
    return {static_cast<int>(PlayerX) / kPixelGrain,
            static_cast<int>(PlayerY) / kPixelGrain,
            PlayerAirborne,
            static_cast<int>(PlayerSpeedY),
            DeadEnemies(),
            StageScore};
}

std::vector<FrameKeys> KeysAlongPath(const std::vector<PathEntry>& path, int last, int goalFrameInSegment,
                                     const SearchSettings& settings) {
    std::vector<Action> actions;
    for (int at = last; path[at].parent >= 0; at = path[at].parent) actions.push_back(path[at].action);
    std::reverse(actions.begin(), actions.end());
    std::vector<FrameKeys> keys;
    for (std::size_t segment = 0; segment < actions.size(); ++segment) {
        const bool lastSegment = segment + 1 == actions.size();
        const int frames = lastSegment ? goalFrameInSegment + 1 : settings.segmentFrames;
        for (int frame = 0; frame < frames; ++frame) keys.push_back(KeysOf(actions[segment], frame));
    }
    return keys;
}

void StartStage(int stage) {
    ResetGameToProgramStart();
    BuildEnemyPatterns();
    CurrentStage = stage;
    CurrentState = GAMESTATE_SETUP;
    PlayFrame(FrameKeys{});
}

std::vector<Candidate> KeepBest(std::vector<Candidate> children, const SearchSettings& settings) {
    std::sort(children.begin(), children.end(),
              [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::set<Likeness> seen;
    std::vector<Candidate> beam;
    for (Candidate& child : children) {
        if (static_cast<int>(beam.size()) == settings.beamWidth) break;
        if (!seen.insert(child.likeness).second) continue;
        beam.push_back(std::move(child));
    }
    return beam;
}

// Whether the keys, played from the stage's set-up, reach the goal without a miss.
bool PlaysToGoal(int stage, const std::vector<FrameKeys>& route) {
    StartStage(stage);
    for (const FrameKeys& keys : route) {
        PlayFrame(keys);
        if (ReachedGoal()) return true;
        if (CurrentState != GAMESTATE_PLAY) return false;
    }
    return false;
}

// The search presses Enter wherever a jump might help; the presses that change nothing (in the air, say)
// are dropped, so that the script shows the jumps that matter.
std::vector<FrameKeys> DropIdleJumps(int stage, std::vector<FrameKeys> route) {
    for (FrameKeys& keys : route) {
        if (!keys.enter) continue;
        keys.enter = false;
        if (!PlaysToGoal(stage, route)) keys.enter = true;
    }
    return route;
}

}  // namespace

std::optional<std::vector<FrameKeys>> FindRoute(int stage, const SearchSettings& settings) {
    StartStage(stage);
    if (CurrentState != GAMESTATE_PLAY) return std::nullopt;
    std::vector<PathEntry> path{{-1, {}}};
    std::vector<Candidate> beam{{GameSnapshot::Take(), 0, Score(settings), LikenessOfCurrent()}};
    for (int played = 0; played < settings.frameLimit && !beam.empty(); played += settings.segmentFrames) {
        std::vector<Candidate> children;
        for (const Candidate& parent : beam) {
            for (const Action& action : kActions) {
                parent.snapshot.Restore();
                path.push_back({parent.pathIndex, action});
                const int index = static_cast<int>(path.size()) - 1;
                for (int frame = 0; frame < settings.segmentFrames; ++frame) {
                    PlayFrame(KeysOf(action, frame));
                    if (ReachedGoal())
                        return DropIdleJumps(stage, KeysAlongPath(path, index, frame, settings));
                    if (CurrentState != GAMESTATE_PLAY) break;
                }
                if (CurrentState == GAMESTATE_PLAY)
                    children.push_back({GameSnapshot::Take(), index, Score(settings), LikenessOfCurrent()});
            }
        }
        beam = KeepBest(std::move(children), settings);
    }
    return std::nullopt;
}

}  // namespace stage_routes
