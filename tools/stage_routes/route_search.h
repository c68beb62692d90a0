// A beam search for keys that carry the player from a stage's first play frame to its goal without a miss.
// It runs the game's own frame work headless (without the engine every draw and sound call fails quietly,
// and nothing the player or the enemies do depends on them), so a route it finds plays out the same in
// the program.
#pragma once

#include <optional>
#include <vector>

#include "stage_play.h"

namespace stage_routes {

struct SearchSettings {
    int beamWidth = 100;
    // Keys change only at the start of a segment; a jump presses Enter in the segment's first frame alone.
    int segmentFrames = 8;
    // Worth of one jewel against pixels of progress: the route should take some jewels on its way.
    double pixelsPerJewel = 60.0;
    int frameLimit = 6000;
    // Players besides the route's own that see each change of the keys up to maxLateness frames late.
    int twins = 7;
    int maxLateness = 8;
    // Worth of a twin still in play against pixels of progress.
    double pixelsPerLiveTwin = 400.0;
};

// The keys of every play frame up to and including the one that reaches the goal; none when the search
// found no way through within the frame limit.
std::optional<std::vector<FrameKeys>> FindRoute(int stage, const SearchSettings& settings);

}  // namespace stage_routes
