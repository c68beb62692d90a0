// A found route written as a recorded key script of tests/game/scripts: one line per key change,
// "<play frame> +KEY" (down from that frame on) or "<play frame> -KEY" (up from that frame on), with the
// play frames counted from 1, the stage's first play frame.
#pragma once

#include <string>
#include <vector>

#include "route_search.h"

namespace stage_routes {

// The script's text; every key still down at the goal is let up in the frame after it.
std::string FormatKeyScript(int stage, const std::vector<FrameKeys>& route);

}  // namespace stage_routes
