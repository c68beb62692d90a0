// Unsigned 128-bit arithmetic for the microsecond clock and the sound positions: a 64 × 64-bit product
// and its division back to 64 bits.
#pragma once

#include <cstdint>

namespace vorna {

// Four 32-bit words, lowest first.
struct UINT128 {
    std::uint32_t words[4];
};

// A 64-bit value as two words, lowest first, and back.
inline void SplitU64(std::uint64_t value, std::uint32_t words[2]) {
    words[0] = static_cast<std::uint32_t>(value);
    words[1] = static_cast<std::uint32_t>(value >> 32);
}
inline std::uint64_t JoinU64(const std::uint32_t words[2]) {
    return static_cast<std::uint64_t>(words[1]) << 32 | words[0];
}

// a and b: two words each, lowest first. Returns 0.
int Multiply64To128(const std::uint32_t a[2], const std::uint32_t b[2], UINT128* product);
// Writes the low 64 bits of dividend / divisor (two words, lowest first) to quotient. Returns 0, or -1
// with a zero quotient for a zero divisor.
int Divide128By64(const UINT128* dividend, const std::uint32_t divisor[2], std::uint32_t quotient[2]);

}  // namespace vorna
