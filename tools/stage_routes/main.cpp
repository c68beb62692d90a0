// stage_routes: finds, for each named stage of the game's data (all three when none is named), keys that
// play it from its first play frame to its goal without a miss, and writes them as recorded key scripts
// "stage<N>.txt" into the output folder (tests/game/scripts). Run it from the repository's root, where
// the game finds resource/. Exits with 1 when a stage has no route within the search's limits.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "key_script.h"
#include "route_search.h"
#include "timing_check.h"

namespace {

constexpr unsigned kJudgingFirstSeed = 5000;
constexpr int kJudgingTries = 50;

bool WriteRoute(const std::filesystem::path& folder, int stage) {
    const auto found = stage_routes::FindRoute(stage, stage_routes::SearchSettings{});
    if (!found) {
        std::fprintf(stderr, "stage %d: no route to the goal\n", stage);
        return false;
    }
    const stage_routes::TimingSettings timing;
    const auto route = stage_routes::SteadiedRoute(stage, *found, timing);
    // The steadying tuned the route to its own seeds: the count that says how the stage plays comes from
    // many more seeds that it never saw.
    stage_routes::TimingSettings judging = timing;
    judging.firstSeed = kJudgingFirstSeed;
    judging.tries = kJudgingTries;
    std::printf("stage %d: %d of %d tries with keys off by up to %d frames win, %d before steadying\n", stage,
                stage_routes::CountTimedWins(stage, stage_routes::StretchesOf(route), judging), judging.tries,
                judging.maxShift,
                stage_routes::CountTimedWins(stage, stage_routes::StretchesOf(*found), judging));
    const std::filesystem::path path = folder / ("stage" + std::to_string(stage) + ".txt");
    std::ofstream(path, std::ios::binary) << stage_routes::FormatKeyScript(stage, route);
    std::printf("stage %d: goal in play frame %zu, %s\n", stage, route.size(), path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stage_routes <output folder> [stage...]\n");
        return 1;
    }
    std::vector<int> stages;
    for (int i = 2; i < argc; ++i) stages.push_back(std::atoi(argv[i]));
    if (stages.empty()) stages = {1, 2, 3};
    bool allFound = true;
    for (int stage : stages) allFound &= WriteRoute(argv[1], stage);
    return allFound ? 0 : 1;
}
