// The engine's random generator: MT19937 with the seeding of its 1998 reference, regenerated a whole
// table of 624 tempered outputs at a time.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kRandomStateWords = 624;

struct RANDOMSTATE {
    std::uint32_t state[kRandomStateWords];
    // A copy of state word 0 while a refill runs, so that the last word's successor is one read away.
    std::uint32_t stateWord0Copy;
    std::int32_t readIndex;  // into outputs
    std::uint32_t outputs[kRandomStateWords];
    std::int32_t initialised;
    std::int32_t mmxAvailable;
};

extern RANDOMSTATE g_random;

// Seeds the state, then refills. Returns 0.
int SeedRandom(std::uint32_t seed);
// Regenerates the state and the tempered outputs; the read index goes back to 0. Returns 0.
int RefillRandom();
// The same regeneration, two state words per step. Returns 0.
int RefillRandomMmx();
// 1 when the processor has MMX.
int DetectMmx();

}  // namespace vorna
