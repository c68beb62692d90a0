// The random generator against a plain transcription of the 1998 MT19937 reference generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/random/random.h"

namespace vorna {
namespace {

// The 1998 reference as published with the generator's paper: two steps of x := 69069 x + 1 give the
// high and the low half of each state word; genrand gives one output per call.
class ReferenceGenerator {
  public:
    explicit ReferenceGenerator(std::uint32_t seed) {
        for (int i = 0; i < kN; ++i) {
            mt_[i] = seed & 0xffff0000u;
            seed = 69069 * seed + 1;
            mt_[i] |= (seed & 0xffff0000u) >> 16;
            seed = 69069 * seed + 1;
        }
        index_ = kN;
    }

    std::uint32_t Next() {
        static const std::uint32_t mag01[2] = {0x0u, 0x9908b0dfu};
        std::uint32_t y;
        if (index_ >= kN) {
            int kk;
            for (kk = 0; kk < kN - kM; kk++) {
                y = (mt_[kk] & 0x80000000u) | (mt_[kk + 1] & 0x7fffffffu);
                mt_[kk] = mt_[kk + kM] ^ (y >> 1) ^ mag01[y & 0x1];
            }
            for (; kk < kN - 1; kk++) {
                y = (mt_[kk] & 0x80000000u) | (mt_[kk + 1] & 0x7fffffffu);
                mt_[kk] = mt_[kk + (kM - kN)] ^ (y >> 1) ^ mag01[y & 0x1];
            }
            y = (mt_[kN - 1] & 0x80000000u) | (mt_[0] & 0x7fffffffu);
            mt_[kN - 1] = mt_[kM - 1] ^ (y >> 1) ^ mag01[y & 0x1];
            index_ = 0;
        }
        y = mt_[index_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

  private:
    static constexpr int kN = 624;
    static constexpr int kM = 397;
    std::uint32_t mt_[kN];
    int index_;
};

std::vector<std::uint32_t> Outputs() {
    return {std::begin(g_random.outputs), std::end(g_random.outputs)};
}

TEST(RandomTest, SeedFortyThreeFiftySevenStartsTheReferenceSequence) {
    SeedRandom(4357);
    // The first outputs of the reference for 4357 under this seeding. (The variant seeded with
    // x := 69069 x alone, without the halves, starts with 3510405877 instead.)
    EXPECT_EQ(g_random.outputs[0], 2867219139u);
    EXPECT_EQ(g_random.outputs[1], 1585203162u);
    EXPECT_EQ(g_random.outputs[2], 3113124129u);
    EXPECT_EQ(g_random.readIndex, 0);
    EXPECT_EQ(g_random.initialised, 1);
}

class RandomSeedTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomSeedTest, EveryRefillMatchesTheReferenceWithEitherRegeneration) {
    for (const int mmx : {0, 1}) {
        ReferenceGenerator reference(GetParam());
        SeedRandom(GetParam());
        g_random.mmxAvailable = mmx;
        for (int refill = 0; refill < 3; ++refill) {
            if (refill > 0) RefillRandom();
            std::vector<std::uint32_t> expected;
            for (int i = 0; i < kRandomStateWords; ++i) expected.push_back(reference.Next());
            ASSERT_EQ(Outputs(), expected) << "seed " << GetParam() << " refill " << refill << " mmx " << mmx;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSeedTest, testing::Values(4357u, 0u, 1u, 0xFFFFFFFFu, 19650218u));

TEST(RandomTest, SeedingTakesTheProcessorsMmxFlag) {
    SeedRandom(1);
    EXPECT_EQ(g_random.mmxAvailable, DetectMmx());
}

}  // namespace
}  // namespace vorna
