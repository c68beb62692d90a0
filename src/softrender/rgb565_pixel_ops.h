// The arithmetic of one RGB565 pixel (red bits 11-15, green 5-10, blue 0-4). Channels are computed in
// place where that saves shifts; the packed add and subtract work on all channels at once with carry and
// guard bits, and their low-bit quirks are part of the image the engine draws.
#pragma once

#include <cstdint>
#include <type_traits>

namespace vorna::rgb565 {

inline constexpr std::uint32_t kRedMask = 0xF800;
inline constexpr std::uint32_t kGreenMask = 0x07E0;
inline constexpr std::uint32_t kBlueMask = 0x001F;
inline constexpr std::uint32_t kWhite = 0xFFFF;
inline constexpr int kRedShift = 11;
inline constexpr int kGreenShift = 5;

inline std::uint32_t Red(std::uint32_t c) {
    return c >> kRedShift & 0x1F;
}
inline std::uint32_t Green(std::uint32_t c) {
    return c >> kGreenShift & 0x3F;
}
inline std::uint32_t Blue(std::uint32_t c) {
    return c & 0x1F;
}
inline std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r << kRedShift | g << kGreenShift | b;
}

// Applies op(channel value, channel index 0 red / 1 green / 2 blue) to each channel.
template <class Op>
inline std::uint32_t MapChannels(std::uint32_t c, Op op) {
    return Pack(op(Red(c), 0), op(Green(c), 1), op(Blue(c), 2));
}

// Per channel floor((d * 2^n + (x - d) * w) / 2^n), computed on fields in place: the weighted sum stays
// between 0 and field mask * 2^n, so it may wrap while the product alone would not fit. Up to n = 16 that
// bound fits 32 bits; the 24-bit shift needs 64.
template <int N>
inline std::uint32_t BlendByShift565(std::uint32_t d, std::uint32_t x, std::uint32_t w) {
    using Wide = std::conditional_t<(N > 16), std::uint64_t, std::uint32_t>;
    const auto field = [&](std::uint32_t mask) {
        const Wide df = d & mask;
        return static_cast<std::uint32_t>(((df << N) + (Wide{x & mask} - df) * w) >> N) & mask;
    };
    return field(kRedMask) | field(kGreenMask) | field(kBlueMask);
}

// Per channel d + diffRow[x - d] (diffRow points at the entry for a difference of 0).
inline std::uint32_t BlendByDelta565(std::uint32_t d, std::uint32_t x, const std::int32_t* diffRow) {
    const auto channel = [&](std::uint32_t dc, std::uint32_t xc) {
        return static_cast<std::uint32_t>(
            static_cast<std::int32_t>(dc) +
            diffRow[static_cast<std::int32_t>(xc) - static_cast<std::int32_t>(dc)]);
    };
    return Pack(channel(Red(d), Red(x)), channel(Green(d), Green(x)), channel(Blue(d), Blue(x)));
}

// Per channel lerpLayer[s * 64 + d]: the source weighs k / 63 for the layer k.
inline std::uint32_t BlendByLerp6(std::uint32_t d, std::uint32_t s, const std::uint8_t* lerpLayer) {
    const auto channel = [&](std::uint32_t dc, std::uint32_t sc) {
        return std::uint32_t{lerpLayer[sc * 64 + dc]};
    };
    return Pack(channel(Red(d), Red(s)), channel(Green(d), Green(s)), channel(Blue(d), Blue(s)));
}

inline std::uint32_t AverageHalves565(std::uint32_t d, std::uint32_t s) {
    return ((s >> 1) & 0x7BEF) + ((d >> 1) & 0x7BEF);
}

inline std::uint32_t AverageHalvesPair565(std::uint32_t d, std::uint32_t s) {
    return ((s >> 1) & 0x7BEF7BEF) + ((d >> 1) & 0x7BEF7BEF);
}

// Per channel scaleRow[floor(v * w / 2^n)].
template <int N>
inline std::uint32_t ScaleForAdd565(std::uint32_t v, std::uint32_t w, const std::int32_t* scaleRow) {
    return MapChannels(
        v, [&](std::uint32_t c, int) { return static_cast<std::uint32_t>(scaleRow[c * w >> N]); });
}

inline constexpr std::uint32_t kLowBitsMask = 0xF7DF;
inline constexpr std::uint32_t kLowBitsMaskPair = 0xF7DEF7DF;
inline constexpr std::uint32_t kCarryBits = 0x08210820;
inline constexpr std::uint32_t kLowBits = 0x0820;

inline std::uint32_t AddPacked565(std::uint32_t d, std::uint32_t x) {
    const std::uint32_t t = (d & kLowBitsMask) + (x & kLowBitsMask);
    const std::uint32_t c = t & kCarryBits;
    return (t | (c - (c >> 5)) | ((d | x) & kLowBits)) & 0xFFFF;
}

inline std::uint32_t AddPackedCoarse565(std::uint32_t d, std::uint32_t x) {
    const std::uint32_t t = (d & kLowBitsMask) + (x & kLowBitsMask);
    const std::uint32_t c = t & kCarryBits;
    return (t | (c - (c >> 5))) & 0xFFFF;
}

// Two pixels in one word, the first in the low half.
inline std::uint32_t AddPackedPair565(std::uint32_t d, std::uint32_t x) {
    const std::uint64_t t = std::uint64_t{d & kLowBitsMaskPair} + (x & kLowBitsMaskPair);
    const std::uint64_t c = (t & kCarryBits) | (t & 0x100000000);
    return static_cast<std::uint32_t>(t | (c - (c >> 5)));
}

inline std::uint32_t SubtractPacked565(std::uint32_t d, std::uint32_t x) {
    const std::uint32_t u = (d | kCarryBits) - (x & kLowBitsMask);
    const std::uint32_t c = u & kCarryBits;
    return u & (c - (c >> 5)) & 0xFFFF;
}

inline std::uint32_t SubtractPackedPair565(std::uint32_t d, std::uint32_t x) {
    const std::uint32_t minuend = d | kCarryBits;
    const std::uint32_t subtrahend = x & kLowBitsMaskPair;
    const std::uint32_t u = minuend - subtrahend;
    const std::uint32_t c = u & kCarryBits;
    const std::uint32_t topRed = minuend < subtrahend ? 0 : 0xF8000000;
    return u & ((c - (c >> 5)) | topRed);
}

// Per channel floor(d * x * w / 2^(bits + n)); bits is 5 for red and blue, 6 for green.
template <int N>
inline std::uint32_t Multiply565(std::uint32_t d, std::uint32_t x, std::uint32_t w) {
    const auto channel = [&](std::uint32_t dc, std::uint32_t xc, int bits) {
        return static_cast<std::uint32_t>(std::uint64_t{dc} * xc * w >> (bits + N));
    };
    return Pack(channel(Red(d), Red(x), 5), channel(Green(d), Green(x), 6), channel(Blue(d), Blue(x), 5));
}

// Per channel floor(x * d / 2^bits): the multiply-fade target.
inline std::uint32_t MultiplyFadeTarget565(std::uint32_t d, std::uint32_t x) {
    return Multiply565<0>(d, x, 1);
}

}  // namespace vorna::rgb565
