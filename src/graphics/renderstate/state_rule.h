// The rule every cached setter follows, shared by the files of the render-state cache.
#pragma once

namespace vorna {

// Whether a setter goes on to the device: always while a full re-send forces it; else only for a changed
// value, after the pending batch has been drawn.
bool ShouldSend(bool unchanged);

}  // namespace vorna
