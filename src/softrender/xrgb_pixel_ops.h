// The arithmetic of one XRGB8888 pixel (word 0xXXRRGGBB; blue in byte 0). The packed operations work on
// all three channels with one 32-bit addition or subtraction and masks; their odd low bits and fourth
// bytes are part of the image the engine draws and are reproduced exactly.
#pragma once

#include <cstdint>

namespace vorna::xrgb {

inline constexpr std::uint32_t kColorMask = 0x00FFFFFF;
inline constexpr std::uint32_t kFourthByteMask = 0xFF000000;

inline std::uint32_t Channel(std::uint32_t word, int index) {
    return word >> (8 * index) & 0xFF;
}

inline std::uint32_t PackChannels(std::uint32_t blue, std::uint32_t green, std::uint32_t red) {
    return blue | green << 8 | red << 16;
}

// floor((d * 2^n + (x - d) * w) / 2^n) for 0 <= w < 2^n, written so that no intermediate is negative.
template <int N>
inline std::uint32_t BlendByShift(std::uint32_t d, std::uint32_t x, std::uint32_t w) {
    return (d * ((std::uint32_t{1} << N) - w) + x * w) >> N;
}

// floor(s * w / 2^n).
template <int N>
inline std::uint32_t ScaleByShift(std::uint32_t s, std::uint32_t w) {
    return s * w >> N;
}

// Blend of all three channels of X into D by the same weight; D's fourth byte is kept.
template <int N>
inline std::uint32_t BlendWordByShift(std::uint32_t d, std::uint32_t x, std::uint32_t w) {
    if constexpr (N == 8) {
        // Two channels at a time: each lane's sum stays below 2^16.
        const std::uint32_t inverse = 256 - w;
        const std::uint32_t blueRed = ((d & 0xFF00FF) * inverse + (x & 0xFF00FF) * w) >> 8 & 0xFF00FF;
        const std::uint32_t green = ((d & 0xFF00) * inverse + (x & 0xFF00) * w) >> 8 & 0xFF00;
        return (d & kFourthByteMask) | blueRed | green;
    } else {
        return (d & kFourthByteMask) | PackChannels(BlendByShift<N>(Channel(d, 0), Channel(x, 0), w),
                                                    BlendByShift<N>(Channel(d, 1), Channel(x, 1), w),
                                                    BlendByShift<N>(Channel(d, 2), Channel(x, 2), w));
    }
}

inline std::uint32_t AddPacked(std::uint32_t d, std::uint32_t t) {
    const std::uint32_t a = (d & 0xFEFEFF) + (t & 0xFEFEFF);
    const std::uint32_t c = a & 0x1010100;
    return a | (c - (c >> 8)) | ((d | t) & 0x10100);
}

inline std::uint32_t AddPackedCoarse(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = (d & 0xFEFEFF) + (s & 0xFEFEFF);
    const std::uint32_t c = a & 0x1010100;
    return a | (c - (c >> 8));
}

inline std::uint32_t SubtractPacked(std::uint32_t d, std::uint32_t t) {
    const std::uint32_t r = (d | 0x1010100) - (t & 0xFEFEFEFF);
    const std::uint32_t c = r & 0x1010100;
    return r & (c - (c >> 8));
}

inline std::uint32_t AddBytesSaturated(std::uint32_t d, std::uint32_t s) {
    // Per byte: the sum of the low seven bits, then the top bits added without carry, then saturation
    // wherever a byte carried out.
    const std::uint32_t low = (d & 0x7F7F7F7F) + (s & 0x7F7F7F7F);
    const std::uint32_t sum = low ^ ((d ^ s) & 0x80808080);
    const std::uint32_t carry = ((d & s) | ((d | s) & ~sum)) & 0x80808080;
    return sum | ((carry >> 7) * 0xFF);
}

inline std::uint32_t SubtractBytesSaturated(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t low = (d | 0x80808080) - (s & 0x7F7F7F7F);
    const std::uint32_t diff = low ^ ((d ^ s ^ 0x80808080) & 0x80808080);
    const std::uint32_t borrow = ((~d & s) | (~(d ^ s) & diff)) & 0x80808080;
    return diff & ~((borrow >> 7) * 0xFF);
}

inline std::uint32_t AverageHalves(std::uint32_t d, std::uint32_t s) {
    return ((s >> 1) & 0x7F7F7F) + ((d >> 1) & 0x7F7F7F);
}

}  // namespace vorna::xrgb
