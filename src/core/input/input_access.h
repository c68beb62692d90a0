// What every public input operation does first: it waits while the window is inactive and sets the layer
// up when it is not. A call that had to set the layer up reads nothing and gives the set-up's result.
#pragma once

namespace vorna {

// True when the caller must return *result instead of reading: the layer was set up by this call, or
// the engine does not run (then -1, logged).
bool SetUpInsteadOfReading(int* result);

}  // namespace vorna
