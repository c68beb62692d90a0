// One span of a textured triangle whose 32-bit source words are weighed by the blend graph: where its
// texels are read, how the texture position steps along it, and what each texel's weight and word become.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna {

// A wide gather reads a graph byte with the three after it, as one word.
inline constexpr std::ptrdiff_t kGraphWordReach = 3;

struct GRAPHSPAN {
    const std::uint8_t* src;  // source view pixels
    std::ptrdiff_t srcPitch;
    const std::uint8_t* graph;  // blend-graph pixels under the source view
    std::ptrdiff_t graphPitch;
    // The last blend-graph byte a texel reaches, counted from graph: wide gathers must not read past it.
    std::ptrdiff_t graphLast;
    std::uint32_t uLimit;  // source width and height in 14.18: texels at or beyond are left out
    std::uint32_t vLimit;
    std::uint32_t dUdx;  // texture step per destination pixel, 14.18
    std::uint32_t dVdx;
    // BlendWordByShift<16> weight per blend-graph byte (one per ramp entry).
    const std::uint32_t* weights;
    std::uint32_t key;   // source word passed over with transparency
    std::uint32_t flip;  // XORed into every drawn word (the inverted source)
    bool wide;           // the AVX2 gather and blend may run
};

}  // namespace vorna
