/*
 * Tests 128-bit arithmetic on numbers held as 32-bit words, lowest word first. SplitU64 breaks a
 * 64-bit value into two words and JoinU64 joins them back. Multiply64To128 gives the full
 * four-word product, and Divide128By64 returns only the low 64 bits of the quotient. Both return 0
 * on success, and division refuses a zero divisor with -1.
 */
#include "core/system/uint128.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kMax64 = ~std::uint64_t{0};

// The low value fills words 0–1 and the high value fills words 2–3, so Make128(0, 1) is 2^64.
vorna::UINT128 Make128(std::uint64_t low, std::uint64_t high) {
    vorna::UINT128 value{};
    vorna::SplitU64(low, value.words);
    vorna::SplitU64(high, value.words + 2);
    return value;
}

TEST(Uint128Test, MultiplyGivesTheFullProduct) {
    // For example, 2^32 × 2^32 = 2^64 sets only word 2. (2^64−1)² = 2^128 − 2^65 + 1 gives words
    // {1, 0, 0xFFFFFFFE, 0xFFFFFFFF}.
    const struct {
        std::uint64_t a, b;
        std::uint32_t words[4];
    } cases[] = {
        {kMax64, kMax64, {1, 0, 0xFFFFFFFEu, 0xFFFFFFFFu}},
        {0x100000000u, 0x100000000u, {0, 0, 1, 0}},
        {123456789u, 1000000u, {0x860DAF40u, 0x7048u, 0, 0}},
        {0, kMax64, {0, 0, 0, 0}},
    };
    for (const auto& entry : cases) {
        std::uint32_t a[2], b[2];
        vorna::SplitU64(entry.a, a);
        vorna::SplitU64(entry.b, b);
        vorna::UINT128 product{};
        EXPECT_EQ(vorna::Multiply64To128(a, b, &product), 0);
        for (int index = 0; index < 4; ++index) EXPECT_EQ(product.words[index], entry.words[index]) << index;
    }
}

TEST(Uint128Test, DivideGivesTheLowQuotientBits) {
    // Dividing 2^127, that is Make128(0, 0x8000000000000000), by 1 has a quotient whose low 64
    // bits are all zero, so 0 is expected. Make128(5, 3) / 1 likewise keeps only the 5.
    const struct {
        vorna::UINT128 dividend;
        std::uint64_t divisor;
        std::uint64_t quotient;
    } cases[] = {
        {Make128(0, 1), 3, 0x5555555555555555u},  // 2^64 / 3, truncated
        {Make128(7, 0), 7, 1},
        {Make128(6, 0), 7, 0},
        // A divisor with its top bit set and a remainder just below it.
        {Make128(0, 0xFFFFFFFFFFFFFFFEu), kMax64, 0xFFFFFFFFFFFFFFFEu},
        {Make128(kMax64, kMax64), 0x8000000000000001u, 0xFFFFFFFFFFFFFFFCu},
        // A quotient beyond 64 bits keeps its low half.
        {Make128(0, 0x8000000000000000u), 1, 0},
        {Make128(5, 3), 1, 5},
    };
    for (const auto& entry : cases) {
        std::uint32_t divisor[2], quotient[2];
        vorna::SplitU64(entry.divisor, divisor);
        EXPECT_EQ(vorna::Divide128By64(&entry.dividend, divisor, quotient), 0);
        EXPECT_EQ(vorna::JoinU64(quotient), entry.quotient) << std::hex << entry.divisor;
    }
}

TEST(Uint128Test, DivideByZeroIsRefused) {
    const vorna::UINT128 dividend = Make128(10, 0);
    const std::uint32_t zero[2] = {0, 0};
    std::uint32_t quotient[2] = {1, 1};
    // The quotient is zeroed even on refusal: it was {1, 1} before the call.
    EXPECT_EQ(vorna::Divide128By64(&dividend, zero, quotient), -1);
    EXPECT_EQ(vorna::JoinU64(quotient), 0u);
}

}  // namespace
