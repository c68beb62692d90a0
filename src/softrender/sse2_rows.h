// Vector forms of the busiest leaves of direct sources without blend graph: each processes the longest
// run of whole vectors at the start of a row and returns how many pixels it drew; the leaf's own
// per-pixel loop draws the rest. Every lane computes exactly the bytes of the per-pixel operation.
#pragma once

#include <cstdint>

namespace vorna::sse2 {

// XRGB8888, 4 pixels per step. With transparency, source words equal to key are left out.
// BlendByShift(d, s XOR flip, w, 8) per channel, the destination's fourth byte kept.
template <bool Transparency>
int BlendRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t w, std::uint32_t flip,
                 std::uint32_t key);
// AverageHalves per word.
template <bool Transparency>
int AverageRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key);
// AddBytesSaturated and SubtractBytesSaturated per word, all four bytes.
template <bool Transparency>
int AddSaturatedRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key);
template <bool Transparency>
int SubtractSaturatedRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key);
// AddPacked(d, t), t the source's channels scaled by p / 255 (SCALETABLE row p), fourth byte 0.
template <bool Transparency>
int AddScaledRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p, std::uint32_t key);
// BlendWordByShift<16>(d, s, weights[x]) per word, weights 0..65025 (0 keeps the destination word).
int WeightedBlendRowXrgb(std::uint8_t* d, const std::uint8_t* s, const std::uint32_t* weights, int count);
// Multiply fade: BlendByShift(d, floor(s * d / 256), w, 8) per channel, the destination's fourth byte
// kept.
template <bool Transparency>
int MultiplyFadeRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t w,
                        std::uint32_t key);
// Source words copied except those equal to key.
int KeyCopyRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key);
// Alpha 0 skipped, alpha 255 copies the word, others BlendByShift(d, s, a, 8) keeping the fourth byte.
int AlphaCopyRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count);
// Brighten per channel (floor(s * k / 255), k the bright byte of the channel), the fourth byte kept.
template <bool Transparency>
int BrightRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t brightColor,
                  std::uint32_t key);

// RGB565, 8 pixels per step.
// BlendByLerp6 with the layer k = p >> 2.
template <bool Transparency>
int Lerp6Row565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t k, std::uint32_t key);
// BlendByDelta565(d, s XOR flip) at parameter p.
template <bool Transparency>
int DeltaRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p, std::uint32_t flip,
                std::uint32_t key);
template <bool Transparency>
int AverageRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key);
int KeyCopyRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key);
// AddPacked565(d, t), t the source's channels scaled by p / 255 (SCALETABLE row p).
template <bool Transparency>
int AddScaledRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p, std::uint32_t key);
// From a source with alpha (colour word, alpha byte, unused byte): alpha 0 skipped, 255 copies the
// colour, others BlendByShift565(d, s, a, 8).
int AlphaCopyRow565(std::uint8_t* d, const std::uint8_t* s, int count);

}  // namespace vorna::sse2
