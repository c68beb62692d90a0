// Memory fills, compares and copies, and the numeric wrappers: truncation toward zero in every rounding
// mode, and no undefined result for values an int cannot hold.
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "core/string/memory_functions.h"
#include "core/string/numeric.h"

namespace vorna {
namespace {

TEST(MemoryFunctionsTest, FillReturnsTheByteOrZeroForNothing) {
    unsigned char area[8] = {};
    // Zero bytes fill nothing and return 0; five bytes return the fill byte and leave the last
    // three zeros.
    EXPECT_EQ(FillMemoryBytes(area, 0x7E, 0), 0);
    EXPECT_EQ(area[0], 0);
    EXPECT_EQ(FillMemoryBytes(area, 0x7E, 5), 0x7E);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area), 8), std::string(5, '\x7E') + std::string(3, '\0'));
}

TEST(MemoryFunctionsTest, FillIntsWritesWholeWords) {
    std::uint32_t words[4] = {};
    // Three 32-bit words get the value and the fourth stays 0.
    FillMemoryInts(words, 0xDEADBEEF, 3);
    EXPECT_EQ(words[0], 0xDEADBEEFu);
    EXPECT_EQ(words[2], 0xDEADBEEFu);
    EXPECT_EQ(words[3], 0u);
}

TEST(MemoryFunctionsTest, CompareIsZeroOnlyForEqualAreas) {
    // Only the first n bytes count, so "abc" and "abd" match for 2; a mismatch gives 1 in either
    // order, not a signed difference.
    EXPECT_EQ(CompareMemoryBytes("abc", "abd", 0), 0);
    EXPECT_EQ(CompareMemoryBytes("abc", "abd", 2), 0);
    EXPECT_EQ(CompareMemoryBytes("abc", "abd", 3), 1);
    EXPECT_EQ(CompareMemoryBytes("abd", "abc", 3), 1);
}

TEST(MemoryFunctionsTest, MoveHandlesOverlapInBothDirections) {
    char up[] = "abcdef";
    // Moving "abcd" two places up gives "ababcd" and two places down gives "cdefef"; the return is
    // the byte count.
    EXPECT_EQ(MoveMemoryBytes(up + 2, up, 4), 4u);
    EXPECT_STREQ(up, "ababcd");
    char down[] = "abcdef";
    EXPECT_EQ(MoveMemoryBytes(down, down + 2, 4), 4u);
    EXPECT_STREQ(down, "cdefef");
    char same[] = "abc";
    EXPECT_EQ(MoveMemoryBytes(same, same, 3), 3u);
    EXPECT_STREQ(same, "abc");
    char copy[4] = {};
    EXPECT_EQ(CopyMemoryBytes(copy, "xyz", 3), 3u);
    EXPECT_STREQ(copy, "xyz");
}

// A double and the int it must truncate to.
struct TruncateCase {
    double value;
    int result;
};

class TruncateTest : public testing::TestWithParam<int> {};

TEST_P(TruncateTest, TruncatesTowardZeroWhateverTheRoundingMode) {
    // Each rounding mode is set for this run and restored at the end, so later tests keep the
    // default.
    const int saved = std::fegetround();
    ASSERT_EQ(std::fesetround(GetParam()), 0);
    const TruncateCase cases[] = {{-2.7, -2},
                                  {2.7, 2},
                                  {2.5, 2},
                                  {-0.5, 0},
                                  {0.999, 0},
                                  {-1.0, -1},
                                  {2147483647.0, INT_MAX},
                                  {2147483647.9, INT_MAX},
                                  {-2147483648.0, INT_MIN},
                                  {-2147483648.9, INT_MIN},
                                  // Values an int cannot hold give the processor's "indefinite" int.
                                  {2147483648.0, INT_MIN},
                                  {-3e9, INT_MIN},
                                  {std::numeric_limits<double>::infinity(), INT_MIN},
                                  {std::numeric_limits<double>::quiet_NaN(), INT_MIN}};
    for (const TruncateCase& item : cases) {
        // volatile keeps the conversion at run time, under the mode just set, rather than folded
        // when compiled.
        volatile double value = item.value;
        EXPECT_EQ(TruncateDoubleToInt(value), item.result) << item.value;
    }
    // 16777216.0f is exactly representable, so it must come back unchanged, and -0.25 goes to 0.
    volatile float floats[4] = {-2.7f, 2.7f, 16777216.0f, -0.25f};
    // A plain copy feeds the four-wide call, which takes non-volatile floats.
    const float copy[4] = {floats[0], floats[1], floats[2], floats[3]};
    int results[4];
    TruncateFloat4ToInt4(copy, results);
    EXPECT_EQ(results[0], -2);
    EXPECT_EQ(results[1], 2);
    EXPECT_EQ(results[2], 16777216);
    EXPECT_EQ(results[3], 0);
    EXPECT_EQ(TruncateFloatToInt(floats[0]), -2);
    // 3e10 is beyond int, so the float path gives INT_MIN as well.
    EXPECT_EQ(TruncateFloatToInt(3e10f), INT_MIN);
    std::fesetround(saved);
}

INSTANTIATE_TEST_SUITE_P(RoundingModes, TruncateTest,
                         testing::Values(FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO));

TEST(NumericTest, AbsoluteOfTheMostNegativeIntIsDefined) {
    EXPECT_EQ(GetAbsoluteInt(-5), 5);
    EXPECT_EQ(GetAbsoluteInt(7), 7);
    // Negating INT_MIN has no int result, so the value comes back unchanged.
    EXPECT_EQ(GetAbsoluteInt(INT_MIN), INT_MIN);
    EXPECT_EQ(GetAbsoluteFloat(-0.5f), 0.5f);
}

TEST(NumericTest, SineAndCosineComeTogether) {
    float sine = 0;
    float cosine = 0;
    ComputeSinCosF(0.5f, &sine, &cosine);
    // Both results must match the library's sin and cos to within a few units in the last place.
    EXPECT_FLOAT_EQ(sine, std::sin(0.5f));
    EXPECT_FLOAT_EQ(cosine, std::cos(0.5f));
}

}  // namespace
}  // namespace vorna
