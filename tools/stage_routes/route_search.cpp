#include "route_search.h"

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "game/game_state.h"
#include "game/play_rules.h"
#include "game_snapshot.h"
#include "stage_play.h"
#include "timing_check.h"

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

// A candidate is played by the route's own keys and by late twins, each of which sees every change of
// the keys a few frames after the route does, as a person would; the search keeps candidates whose twins
// live, so that the route it finds does not hang on exact timing.
struct Candidate {
    std::vector<std::optional<GameSnapshot>> players;  // [0] the route's own keys; empty once a twin missed
    int pathIndex;
    int segment;
    Action action;
    int alive;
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

double Score(const SearchSettings& settings) {
    return PlayerX + settings.pixelsPerJewel * StageScore / kJewelScore;
}

// How many frames late the twin sees the keys of this segment; the same for every candidate, so that
// candidates are judged alike.
int LatenessOf(int twin, int segment, const SearchSettings& settings) {
    if (twin == 0) return 0;
    std::mt19937 random(static_cast<unsigned>(segment) * 7919u + static_cast<unsigned>(twin));
    return static_cast<int>(random() % static_cast<unsigned>(settings.maxLateness + 1));
}

// Plays one segment for one player from its snapshot; true while it is still in play or at the goal.
bool PlaySegment(const Action& before, const Action& action, int lateness, const SearchSettings& settings,
                 bool* reachedGoal, int* goalFrame) {
    for (int frame = 0; frame < settings.segmentFrames; ++frame) {
        const bool late = frame < lateness;
        PlayFrame(late ? KeysOf({before.direction, false}, 1) : KeysOf(action, frame - lateness));
        if (ReachedGoal()) {
            *reachedGoal = true;
            *goalFrame = frame;
            return true;
        }
        if (CurrentState != GAMESTATE_PLAY) return false;
    }
    return true;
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
// are dropped, so that the script shows the jumps that matter, to the keys played on time or late.
std::vector<FrameKeys> DropIdleJumps(int stage, std::vector<FrameKeys> route) {
    const TimingSettings timing;
    int wins = CountTimedWins(stage, StretchesOf(route), timing);
    for (FrameKeys& keys : route) {
        if (!keys.enter) continue;
        keys.enter = false;
        const int winsWithout =
            PlaysToGoal(stage, route) ? CountTimedWins(stage, StretchesOf(route), timing) : -1;
        if (winsWithout < wins) {
            keys.enter = true;
        } else {
            wins = winsWithout;
        }
    }
    return route;
}

}  // namespace

std::optional<std::vector<FrameKeys>> FindRoute(int stage, const SearchSettings& settings) {
    StartStage(stage);
    if (CurrentState != GAMESTATE_PLAY) return std::nullopt;
    std::vector<PathEntry> path{{-1, {}}};
    const Action standing{Direction::None, false};
    Candidate root{{}, 0, 0, standing, settings.twins + 1, Score(settings), LikenessOfCurrent()};
    root.players.assign(static_cast<std::size_t>(settings.twins) + 1, GameSnapshot::Take());
    std::vector<Candidate> beam{root};
    for (int segment = 0; segment * settings.segmentFrames < settings.frameLimit && !beam.empty();
         ++segment) {
        std::vector<Candidate> children;
        for (const Candidate& parent : beam) {
            for (const Action& action : kActions) {
                path.push_back({parent.pathIndex, action});
                Candidate child{{}, static_cast<int>(path.size()) - 1, segment, action, 0, 0.0, {}};
                child.players.resize(parent.players.size());
                for (std::size_t twin = parent.players.size(); twin-- > 0;) {
                    if (!parent.players[twin]) continue;
                    parent.players[twin]->Restore();
                    bool atGoal = false;
                    int goalFrame = 0;
                    const int lateness = LatenessOf(static_cast<int>(twin), segment, settings);
                    if (!PlaySegment(parent.action, action, lateness, settings, &atGoal, &goalFrame))
                        continue;
                    if (atGoal && twin == 0 && 2 * parent.alive > settings.twins + 1)
                        return DropIdleJumps(stage,
                                             KeysAlongPath(path, child.pathIndex, goalFrame, settings));
                    if (atGoal) continue;
                    child.players[twin] = GameSnapshot::Take();
                    child.alive += 1;
                }
                // The twins are played last to first: the route's own player is the one left in the game.
                if (!child.players[0]) continue;
                child.score = Score(settings) + settings.pixelsPerLiveTwin * child.alive;
                child.likeness = LikenessOfCurrent();
                children.push_back(std::move(child));
            }
        }
        beam = KeepBest(std::move(children), settings);
    }
    return std::nullopt;
}

}  // namespace stage_routes
