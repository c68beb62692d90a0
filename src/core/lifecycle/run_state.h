// The engine's run flags and the start-up switches the rest of the engine reads.
#pragma once

#include <cstdint>

namespace vorna {

struct ENGINERUNSTATE {
    std::int32_t initialised;   // from the end of the start-up sequence until the end sequence
    std::int32_t initialising;  // while the start-up sequence runs
    // Settings made before start-up; 0 by default.
    std::int32_t windowless;
    std::int32_t graphicsOff;
    std::int32_t soundOff;
    std::int32_t inputOff;
    std::int32_t quitting;  // read through IsQuitting by the flip and the vertex-batch flush
    std::int32_t backgroundLoading;
};

extern ENGINERUNSTATE g_runState;

// Each returns 0.
int SetQuitState();
int ClearQuitState();
int IsQuitting();
int SetBackgroundLoading(int flag);
// 1 when background loading is on, else 0: the asynchronous flag the load functions pass on.
int GetBackgroundLoading();

}  // namespace vorna
