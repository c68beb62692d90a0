#include "core/random/random.h"

#include "platform/os/system_info.h"

namespace vorna {

RANDOMSTATE g_random{};

namespace {

constexpr int kShift = 397;  // the distance of the word each new word is mixed with
constexpr std::uint32_t kMatrixA = 0x9908B0DF;
constexpr std::uint32_t kUpperBit = 0x80000000;
constexpr std::uint32_t kLowerBits = 0x7FFFFFFF;
constexpr std::uint32_t kHighHalf = 0xFFFF0000;
constexpr std::uint32_t kSeedMultiplier = 69069;
// Two steps of x := 69069 x + 1 at once.
constexpr std::uint32_t kSeedDoubleMultiplier = 475559465;
constexpr std::uint32_t kSeedDoubleIncrement = 69070;

// The state word that follows word k: past the last word, the copy of the new word 0.
std::uint32_t FollowingWord(int k) {
    return k + 1 < kRandomStateWords ? g_random.state[k + 1] : g_random.stateWord0Copy;
}

// The new value of word k; every word it reads ahead of k is still the old one.
std::uint32_t NextStateWord(int k) {
    const std::uint32_t joined = (g_random.state[k] & kUpperBit) | (FollowingWord(k) & kLowerBits);
    const std::uint32_t mixed = g_random.state[(k + kShift) % kRandomStateWords];
    return mixed ^ (joined >> 1) ^ ((joined & 1u) != 0 ? kMatrixA : 0u);
}

std::uint32_t Temper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void TemperOutputs() {
    for (int k = 0; k < kRandomStateWords; ++k) g_random.outputs[k] = Temper(g_random.state[k]);
    g_random.readIndex = 0;
}

}  // namespace

int SeedRandom(std::uint32_t seed) {
    std::uint32_t x = seed;
    for (std::uint32_t& word : g_random.state) {
        word = (x & kHighHalf) | ((kSeedMultiplier * x + 1) >> 16);
        x = kSeedDoubleMultiplier * x + kSeedDoubleIncrement;
    }
    g_random.mmxAvailable = DetectMmx();
    g_random.initialised = 1;
    RefillRandom();
    return 0;
}

int RefillRandom() {
    if (g_random.mmxAvailable != 0) return RefillRandomMmx();
    for (int k = 0; k < kRandomStateWords; ++k) {
        g_random.state[k] = NextStateWord(k);
        if (k == 0) g_random.stateWord0Copy = g_random.state[0];
    }
    TemperOutputs();
    return 0;
}

int RefillRandomMmx() {
    for (int k = 0; k < kRandomStateWords; k += 2) {
        // Both new words are computed before either is stored, as a two-lane register would.
        const std::uint32_t first = NextStateWord(k);
        const std::uint32_t second = NextStateWord(k + 1);
        g_random.state[k] = first;
        g_random.state[k + 1] = second;
        if (k == 0) g_random.stateWord0Copy = first;
    }
    TemperOutputs();
    return 0;
}

int DetectMmx() {
    return plat::QueryCpuFeatures().mmx ? 1 : 0;
}

}  // namespace vorna
