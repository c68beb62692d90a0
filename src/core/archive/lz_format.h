// The code layout shared by the LZ decoder and encoder. After the escape byte E comes a code byte c
// (E itself stands for a literal E); c' = c - 1 when c > E, so c' runs over 0..254. Bits 3..7 of c' are
// the low length bits, bit 2 says a high length byte follows, bits 0..1 the size of the distance field
// (1, 2 or 3 bytes, or none: the previous match's distance is reused).
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr std::uint32_t kLzMinMatch = 4;
inline constexpr std::uint32_t kLzLengthLowBits = 5;
inline constexpr std::uint32_t kLzMaxMatch = ((31u | (255u << kLzLengthLowBits)) + kLzMinMatch);
inline constexpr std::uint32_t kLzExtendedLength = 0x04;
inline constexpr std::uint32_t kLzDistanceModeMask = 0x03;
inline constexpr std::uint32_t kLzReuseDistance = 3;
inline constexpr std::uint32_t kLzMaxDistance = 1u << 24;
inline constexpr std::uint32_t kLzMaxCodeValue = 254;

}  // namespace vorna
