/*
 * Processes rows of pixels with SSE2 for the blit leaves: each function blends or copies source
 * row s into destination row d, 16 bytes at a time, and returns how many leading pixels it
 * handled. That count is always a multiple of the step (4 XRGB8888 or 8 RGB565 destination pixels)
 * and never above count, so a count below one step or not positive returns 0; the leaf's own loop
 * draws the rest from that index. The Transparency variants keep each destination pixel whose
 * source word equals the key. Rows need no alignment, and without SSE2 every function returns 0.
 */
#include "softrender/sse2_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorna::sse2 {

#if defined(__SSE2__)

namespace {

// One 16-byte register holds four 4-byte XRGB8888 pixels or eight 2-byte RGB565 pixels.
constexpr int kXrgbStep = 4;
constexpr int kRgb565Step = 8;
// _mm_movemask_epi8 of a comparison true in every lane.
constexpr int kAllLanes = 0xFFFF;

// Unaligned loads and stores, so a row may start at any byte address.
__m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
void Store(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// mask ? a : b
__m128i Select(__m128i mask, __m128i a, __m128i b) {
    // Each mask lane is all ones or all zeros, as the compare instructions produce, so every lane
    // takes a or b whole.
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Keeps the destination where the source equals the key (32-bit or 16-bit lanes).
template <bool Transparency, bool Wide>
__m128i KeepTransparent(__m128i result, __m128i dst, __m128i src, __m128i key) {
    // Without transparency the test is dropped at compile time.
    if constexpr (!Transparency) return result;
    // The key is compared with the source as loaded, before any XOR with flip. For XRGB the whole
    // 32-bit word is compared, fourth byte included.
    const __m128i same = Wide ? _mm_cmpeq_epi32(src, key) : _mm_cmpeq_epi16(src, key);
    return Select(same, dst, result);
}

// (d * (256 - w) + s * w) >> 8 on 16-bit lanes: both products and their sum stay below 2^16.
__m128i LerpBytes(__m128i d16, __m128i s16, __m128i w, __m128i inverse) {
    // Needs w + inverse = 256 with w in 0..256: 255 * 256 = 65280 fits the unsigned 16-bit lane.
    // Example: d = 100, s = 200, w = 128 gives (12800 + 25600) >> 8 = 150.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d16, inverse), _mm_mullo_epi16(s16, w)), 8);
}

// Per-pixel weights of two pixels spread over their four 16-bit channel lanes.
__m128i SpreadLow(__m128i a16) {
    // From lanes (a0, a0, a1, a1, a2, a2, a3, a3) this gives a0 four times and then a1 four times,
    // matching the channels of pixels 0 and 1 after an unpacklo of bytes. SpreadHigh gives a2 and
    // a3 for pixels 2 and 3.
    return _mm_unpacklo_epi32(a16, a16);
}
__m128i SpreadHigh(__m128i a16) {
    return _mm_unpackhi_epi32(a16, a16);
}

// floor(x / 63) for 0 <= x <= 3969 and floor(x / 255) for 0 <= x <= 65025, as (x + 1) * m >> 16.
__m128i DivideBy63(__m128i x) {
    // 1040 is about 65536 / 63. Example: x = 62 gives 63 * 1040 = 65520, which shifts to 0, while
    // x = 63 gives 64 * 1040 = 66560, which shifts to 1. At x = 3969 the result is 3970 * 1040 >>
    // 16 = 63.
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_set1_epi16(1040));
}
__m128i DivideBy255(__m128i x) {
    // At the top of the range x + 1 = 65026 still fits an unsigned lane. Example: x = 254 gives
    // 255 * 257 = 65535, which shifts to 0, and x = 255 gives 256 * 257 >> 16 = 1.
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_set1_epi16(257));
}

// One RGB565 channel per 16-bit lane: red 0..31, green 0..63, blue 0..31.
struct Channels565 {
    __m128i r;
    __m128i g;
    __m128i b;
};

Channels565 Split565(__m128i c) {
    // The logical shift by 11 leaves red alone in the lane, so red needs no mask.
    return Channels565{_mm_srli_epi16(c, 11), _mm_and_si128(_mm_srli_epi16(c, 5), _mm_set1_epi16(0x3F)),
                       _mm_and_si128(c, _mm_set1_epi16(0x1F))};
}

__m128i Join565(const Channels565& c) {
    // Each channel must already be within its field, because the ORs do not mask and an oversized
    // value would spill into its neighbour.
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(c.r, 11), _mm_slli_epi16(c.g, 5)), c.b);
}

}  // namespace

// Blends the source, XORed with flip, toward the destination with weight w out of 256: (d * (256 -
// w) + s * w) >> 8 per channel. The fourth byte is kept from the destination.
template <bool Transparency>
int BlendRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t w, std::uint32_t flip,
                 std::uint32_t key) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(256 - w));
    // The XOR with flip is applied to the blended colour only. The transparency test below still
    // uses the unflipped src.
    const __m128i flipBits = _mm_set1_epi32(static_cast<int>(flip));
    const __m128i keyWords = _mm_set1_epi32(static_cast<int>(key));
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i dst = Load(d + 4 * x);
        const __m128i src = Load(s + 4 * x);
        const __m128i x8 = _mm_xor_si128(src, flipBits);
        const __m128i lo =
            LerpBytes(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(x8, zero), weight, inverse);
        const __m128i hi =
            LerpBytes(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(x8, zero), weight, inverse);
        // The channels are at most 255 already, so the saturating pack only narrows them back to
        // bytes.
        const __m128i blended = Select(fourth, dst, _mm_packus_epi16(lo, hi));
        Store(d + 4 * x, KeepTransparent<Transparency, true>(blended, dst, src, keyWords));
    }
    return x;
}

// Each channel becomes floor(d / 2) + floor(s / 2), which is at most 254, so no carry crosses into
// the next byte. Example: 255 and 1 give 127 + 0 = 127.
template <bool Transparency>
int AverageRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key) {
    // The mask clears the bit each byte receives from the byte above after the shift. It also
    // leaves out the fourth byte, so the result's fourth byte is 0.
    const __m128i mask = _mm_set1_epi32(0x7F7F7F);
    const __m128i keyWords = _mm_set1_epi32(static_cast<int>(key));
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i dst = Load(d + 4 * x);
        const __m128i src = Load(s + 4 * x);
        const __m128i avg = _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(src, 1), mask),
                                          _mm_and_si128(_mm_srli_epi32(dst, 1), mask));
        Store(d + 4 * x, KeepTransparent<Transparency, true>(avg, dst, src, keyWords));
    }
    return x;
}

// Per-byte unsigned saturating add over all four bytes of each word, fourth byte included.
template <bool Transparency>
int AddSaturatedRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key) {
    const __m128i keyWords = _mm_set1_epi32(static_cast<int>(key));
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i dst = Load(d + 4 * x);
        const __m128i src = Load(s + 4 * x);
        Store(d + 4 * x, KeepTransparent<Transparency, true>(_mm_adds_epu8(dst, src), dst, src, keyWords));
    }
    return x;
}

// Per-byte dst - src clamped at 0, over all four bytes of each word.
template <bool Transparency>
int SubtractSaturatedRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key) {
    const __m128i keyWords = _mm_set1_epi32(static_cast<int>(key));
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i dst = Load(d + 4 * x);
        const __m128i src = Load(s + 4 * x);
        Store(d + 4 * x, KeepTransparent<Transparency, true>(_mm_subs_epu8(dst, src), dst, src, keyWords));
    }
    return x;
}

// Adds the source scaled by p / 255 (floored, so p up to 255 keeps c * p within DivideBy255's
// range) to the destination. A channel that overflows is filled to 0xFF.
template <bool Transparency>
int AddScaledRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p, std::uint32_t key) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i param = _mm_set1_epi16(static_cast<short>(p));
    const __m128i keyWords = _mm_set1_epi32(static_cast<int>(key));
    // Only the three colour bytes of the scaled source take part; its fourth byte is cleared.
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    // Bits 8 and 16, the low bits of green and red, are cleared in both operands. The carry out of
    // blue then lands alone in bit 8, the carry out of green in bit 16, and the carry out of red
    // in bit 24.
    const __m128i addable = _mm_set1_epi32(0x00FEFEFF);
    const __m128i carries = _mm_set1_epi32(0x01010100);
    const __m128i lowBits = _mm_set1_epi32(0x00010100);
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i dst = Load(d + 4 * x);
        const __m128i src = Load(s + 4 * x);
        const __m128i lo = DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), param));
        const __m128i hi = DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), param));
        const __m128i t = _mm_and_si128(_mm_packus_epi16(lo, hi), colour);
        // AddPacked on each word: the channels' sum with their low bits apart, carries spread to 0xFF.
        const __m128i sum = _mm_add_epi32(_mm_and_si128(dst, addable), _mm_and_si128(t, addable));
        const __m128i carry = _mm_and_si128(sum, carries);
        // carry - (carry >> 8) turns each carry bit into 0xFF over the channel below it. Example:
        // blue 200 + 100 = 0x12C sets bit 8, giving 0x100 - 0x1 = 0xFF, so blue becomes 0xFF. The
        // cleared low bits come back as the OR of the two inputs' bits.
        const __m128i out = _mm_or_si128(_mm_or_si128(sum, _mm_sub_epi32(carry, _mm_srli_epi32(carry, 8))),
                                         _mm_and_si128(_mm_or_si128(dst, t), lowBits));
        Store(d + 4 * x, KeepTransparent<Transparency, true>(out, dst, src, keyWords));
    }
    return x;
}

// Blends each pixel toward the source by its own 32-bit weight out of 65536, read from weights[x]
// onward. The fourth byte is kept from the destination and there is no key test. Weights must lie
// in 0..65535 for the 16-bit pairing below.
int WeightedBlendRowXrgb(std::uint8_t* d, const std::uint8_t* s, const std::uint32_t* weights, int count) {
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i lowHalf = _mm_set1_epi32(0xFFFF);
    // Each weight w as the 16-bit pair (w - 32768, 16384), so that one multiply-add of the pair (v, v)
    // gives v * w - v * 16384 without leaving 32 bits.
    const __m128i weightBias = _mm_set1_epi32(32768);
    const __m128i quarter = _mm_set1_epi32(16384 << 16);
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i dst = Load(d + 4 * x);
        const __m128i src = Load(s + 4 * x);
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + x));
        // Example: w = 32768 becomes the pair (0, 16384).
        const __m128i weightPairs =
            _mm_or_si128(_mm_and_si128(_mm_sub_epi32(w, weightBias), lowHalf), quarter);
        // (d * 2^16 + (x - d) * w) >> 16 = (d * (2^16 - w) + x * w) >> 16 per channel.
        const auto channel = [&](int shift) {
            // dc and xc are single channels of 0..255, so v = xc - dc lies in -255..255.
            const __m128i dc = _mm_and_si128(_mm_srli_epi32(dst, shift), byteMask);
            const __m128i xc = _mm_and_si128(_mm_srli_epi32(src, shift), byteMask);
            const __m128i v = _mm_sub_epi32(xc, dc);
            // The low 16 bits of v are placed in both halves so that the signed multiply-add sees
            // v twice.
            const __m128i pairs = _mm_or_si128(_mm_and_si128(v, lowHalf), _mm_slli_epi32(v, 16));
            // Adding v << 14, which is v * 16384, cancels the pair's -v * 16384 and leaves v * w.
            const __m128i product = _mm_add_epi32(_mm_madd_epi16(pairs, weightPairs), _mm_slli_epi32(v, 14));
            // The arithmetic shift keeps the sign of the intermediate. The final d * (65536 - w) +
            // x * w is non-negative and below 256 * 65536, so each result fits a byte. Example: d
            // = 0, x = 255, w = 32768 gives 127.
            return _mm_slli_epi32(_mm_srai_epi32(_mm_add_epi32(_mm_slli_epi32(dc, 16), product), 16), shift);
        };
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(dst, fourth), channel(16)),
                                         _mm_or_si128(channel(8), channel(0)));
        Store(d + 4 * x, out);
    }
    return x;
}

// Blends the destination toward the product of destination and source, (d * s) >> 8, with weight w
// out of 256. The fourth byte is kept from the destination. Example: d = 200, s = 128, w = 256
// gives 100.
template <bool Transparency>
int MultiplyFadeRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t w,
                        std::uint32_t key) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i keyWords = _mm_set1_epi32(static_cast<int>(key));
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // The product of two channels stays below 2^16, and so does the blend toward it.
    const auto fade = [&](__m128i d16, __m128i s16) {
        return LerpBytes(d16, _mm_srli_epi16(_mm_mullo_epi16(d16, s16), 8), weight, inverse);
    };
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i dst = Load(d + 4 * x);
        const __m128i src = Load(s + 4 * x);
        const __m128i lo = fade(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(src, zero));
        const __m128i hi = fade(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(src, zero));
        const __m128i blended = Select(fourth, dst, _mm_packus_epi16(lo, hi));
        Store(d + 4 * x, KeepTransparent<Transparency, true>(blended, dst, src, keyWords));
    }
    return x;
}

// Copies the source except where its whole word equals the key, where the destination word stays.
int KeyCopyRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key) {
    const __m128i keyWords = _mm_set1_epi32(static_cast<int>(key));
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i src = Load(s + 4 * x);
        Store(d + 4 * x, KeepTransparent<true, true>(src, Load(d + 4 * x), src, keyWords));
    }
    return x;
}

// Blends by each source pixel's fourth byte as alpha. Blended lanes keep the destination's fourth
// byte; opaque lanes take the source word whole.
int AlphaCopyRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i dst = Load(d + 4 * x);
        const __m128i src = Load(s + 4 * x);
        const __m128i alpha = _mm_srli_epi32(src, 24);
        // Sprites are mostly whole runs of opaque or clear pixels: those take the source or keep the
        // destination as the blend below would.
        const __m128i isOpaque = _mm_cmpeq_epi32(alpha, opaque);
        const int opaqueLanes = _mm_movemask_epi8(isOpaque);
        if (opaqueLanes == kAllLanes) {
            Store(d + 4 * x, src);
            continue;
        }
        // All four alphas 0: the blend would reproduce the destination, so the store is skipped.
        if (opaqueLanes == 0 && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == kAllLanes) continue;
        const __m128i alpha16 =
            _mm_unpacklo_epi16(_mm_packs_epi32(alpha, alpha), _mm_packs_epi32(alpha, alpha));
        const __m128i wLo = SpreadLow(alpha16);
        const __m128i wHi = SpreadHigh(alpha16);
        const __m128i lo = LerpBytes(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(src, zero), wLo,
                                     _mm_sub_epi16(full, wLo));
        const __m128i hi = LerpBytes(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(src, zero), wHi,
                                     _mm_sub_epi16(full, wHi));
        // Alpha 0 blends to the destination itself; alpha 255 takes the source word whole.
        const __m128i blended = Select(fourth, dst, _mm_packus_epi16(lo, hi));
        // Alpha 255 is weighted 255/256 in LerpBytes and would not give the source exactly, so
        // those lanes are selected from src.
        Store(d + 4 * x, Select(isOpaque, src, blended));
    }
    return x;
}

// Multiplies each colour channel by the matching byte of brightColor (blue low, then green, red)
// and divides by 255, floored. The fourth byte comes from the destination. Example: channel 200
// with factor 128 gives 25600 / 255, which is 100.
template <bool Transparency>
int BrightRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t brightColor,
                  std::uint32_t key) {
    const __m128i zero = _mm_setzero_si128();
    const auto kB = static_cast<short>(brightColor & 0xFF);
    const auto kG = static_cast<short>(brightColor >> 8 & 0xFF);
    const auto kR = static_cast<short>(brightColor >> 16 & 0xFF);
    const __m128i factors = _mm_setr_epi16(kB, kG, kR, 0, kB, kG, kR, 0);
    const __m128i keyWords = _mm_set1_epi32(static_cast<int>(key));
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i dst = Load(d + 4 * x);
        const __m128i src = Load(s + 4 * x);
        const __m128i lo = DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), factors));
        const __m128i hi = DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), factors));
        const __m128i out = Select(fourth, dst, _mm_packus_epi16(lo, hi));
        Store(d + 4 * x, KeepTransparent<Transparency, true>(out, dst, src, keyWords));
    }
    return x;
}

// (s * k + d * (63 - k)) / 63, floored, per channel, with k in 0..63. The largest sum is 63 * 63 =
// 3969, DivideBy63's limit. Example: red s = 31, d = 0, k = 32 gives 992 / 63, which is 15.
template <bool Transparency>
int Lerp6Row565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t k, std::uint32_t key) {
    const __m128i weight = _mm_set1_epi16(static_cast<short>(k));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(63 - k));
    const __m128i keyWords = _mm_set1_epi16(static_cast<short>(key));
    const auto lerp = [&](__m128i sc, __m128i dc) {
        return DivideBy63(_mm_add_epi16(_mm_mullo_epi16(sc, weight), _mm_mullo_epi16(dc, inverse)));
    };
    int x = 0;
    for (; x + kRgb565Step <= count; x += kRgb565Step) {
        const __m128i dst = Load(d + 2 * x);
        const __m128i src = Load(s + 2 * x);
        const Channels565 dc = Split565(dst);
        const Channels565 sc = Split565(src);
        const __m128i out = Join565(Channels565{lerp(sc.r, dc.r), lerp(sc.g, dc.g), lerp(sc.b, dc.b)});
        Store(d + 2 * x, KeepTransparent<Transparency, false>(out, dst, src, keyWords));
    }
    return x;
}

// Moves each channel from d toward the source, XORed with flip, by p / 255 with p in 0..255. The
// key is tested against the unflipped source.
template <bool Transparency>
int DeltaRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p, std::uint32_t flip,
                std::uint32_t key) {
    const __m128i param = _mm_set1_epi16(static_cast<short>(p));
    const __m128i flipBits = _mm_set1_epi16(static_cast<short>(flip));
    const __m128i keyWords = _mm_set1_epi16(static_cast<short>(key));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - p));
    const __m128i roundUp = _mm_set1_epi16(254);
    // d + trunc(p * (x - d) / 255) = floor((d * (255 - p) + x * p) / 255) toward d: rounded up when x is
    // below d, where truncation goes up.
    const auto delta = [&](__m128i xc, __m128i dc) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(dc, inverse), _mm_mullo_epi16(xc, param));
        // The largest sum, 63 * 255 + 254 = 16319, fits the lane. Example: d = 10, x = 0, p = 128
        // gives 1270, plus 254 is 1524, divided by 255 is 5, which equals 10 + trunc(-5.02).
        // Without the 254 the result would be 4.
        return DivideBy255(_mm_add_epi16(sum, _mm_and_si128(_mm_cmpgt_epi16(dc, xc), roundUp)));
    };
    int x = 0;
    for (; x + kRgb565Step <= count; x += kRgb565Step) {
        const __m128i dst = Load(d + 2 * x);
        const __m128i src = Load(s + 2 * x);
        const Channels565 dc = Split565(dst);
        const Channels565 xc = Split565(_mm_xor_si128(src, flipBits));
        const __m128i out = Join565(Channels565{delta(xc.r, dc.r), delta(xc.g, dc.g), delta(xc.b, dc.b)});
        Store(d + 2 * x, KeepTransparent<Transparency, false>(out, dst, src, keyWords));
    }
    return x;
}

// floor(d / 2) + floor(s / 2) per field. The mask 0x7BEF clears bits 15, 10 and 4, the top bit of
// each field after the shift, which came from the field above.
template <bool Transparency>
int AverageRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key) {
    const __m128i mask = _mm_set1_epi16(0x7BEF);
    const __m128i keyWords = _mm_set1_epi16(static_cast<short>(key));
    int x = 0;
    for (; x + kRgb565Step <= count; x += kRgb565Step) {
        const __m128i dst = Load(d + 2 * x);
        const __m128i src = Load(s + 2 * x);
        const __m128i avg = _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(src, 1), mask),
                                          _mm_and_si128(_mm_srli_epi16(dst, 1), mask));
        Store(d + 2 * x, KeepTransparent<Transparency, false>(avg, dst, src, keyWords));
    }
    return x;
}

int KeyCopyRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t key) {
    const __m128i keyWords = _mm_set1_epi16(static_cast<short>(key));
    int x = 0;
    for (; x + kRgb565Step <= count; x += kRgb565Step) {
        const __m128i src = Load(s + 2 * x);
        Store(d + 2 * x, KeepTransparent<true, false>(src, Load(d + 2 * x), src, keyWords));
    }
    return x;
}

// The RGB565 counterpart of AddScaledRowXrgb: each source field is scaled by p / 255, then added
// with overflowing fields filled.
template <bool Transparency>
int AddScaledRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p, std::uint32_t key) {
    const __m128i param = _mm_set1_epi16(static_cast<short>(p));
    const __m128i keyWords = _mm_set1_epi16(static_cast<short>(key));
    // 0xF7DF clears bit 11 (low red) and bit 5 (low green), so the blue carry lands in bit 5 and
    // the green carry in bit 11.
    const __m128i addable = _mm_set1_epi16(static_cast<short>(0xF7DF));
    const __m128i innerCarries = _mm_set1_epi16(0x0820);
    const __m128i red = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i signBit = _mm_set1_epi16(static_cast<short>(0x8000));
    const auto scale = [&](__m128i c) { return DivideBy255(_mm_mullo_epi16(c, param)); };
    int x = 0;
    for (; x + kRgb565Step <= count; x += kRgb565Step) {
        const __m128i dst = Load(d + 2 * x);
        const __m128i src = Load(s + 2 * x);
        const Channels565 sc = Split565(src);
        const __m128i t = Join565(Channels565{scale(sc.r), scale(sc.g), scale(sc.b)});
        // AddPacked565 in 16-bit lanes: the red carry out of bit 15 is found by an unsigned compare and
        // fills red, as its borrow would in the 32-bit form.
        const __m128i dm = _mm_and_si128(dst, addable);
        const __m128i sum = _mm_add_epi16(dm, _mm_and_si128(t, addable));
        // Flipping the sign bit makes the signed compare act unsigned: a sum that wrapped below dm
        // means red overflowed the lane.
        const __m128i redCarry = _mm_cmplt_epi16(_mm_xor_si128(sum, signBit), _mm_xor_si128(dm, signBit));
        const __m128i carry = _mm_and_si128(sum, innerCarries);
        // Example: blue 20 + 20 = 40 sets bit 5, and 0x20 - 0x1 = 0x1F fills blue. Bit 11 gives
        // 0x800 - 0x40 = 0x7C0, which fills green.
        const __m128i spread = _mm_sub_epi16(carry, _mm_srli_epi16(carry, 5));
        const __m128i out = _mm_or_si128(
            _mm_or_si128(sum, spread),
            _mm_or_si128(_mm_and_si128(redCarry, red), _mm_and_si128(_mm_or_si128(dst, t), innerCarries)));
        Store(d + 2 * x, KeepTransparent<Transparency, false>(out, dst, src, keyWords));
    }
    return x;
}

// Reads eight 4-byte source pixels (colour word, alpha byte at offset 2, unused byte), 32 bytes in
// two loads, for eight 2-byte destination pixels. So the source advances 4 * x bytes while the
// destination advances 2 * x.
int AlphaCopyRow565(std::uint8_t* d, const std::uint8_t* s, int count) {
    const __m128i full = _mm_set1_epi16(256);
    const __m128i opaque = _mm_set1_epi16(255);
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    // The low 16 bits of each 32-bit lane, sign-extended so that the signed pack keeps them exactly.
    const auto lowHalves = [](__m128i a, __m128i b) {
        return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                               _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
    };
    int x = 0;
    for (; x + kRgb565Step <= count; x += kRgb565Step) {
        const __m128i first = Load(s + 4 * x);
        const __m128i second = Load(s + 4 * x + 16);
        const __m128i src = lowHalves(first, second);
        // (word >> 16) & 0xFF is the alpha byte at offset 2. Values 0..255 pass the signed pack
        // unchanged.
        const __m128i alpha = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(first, 16), byteMask),
                                              _mm_and_si128(_mm_srli_epi32(second, 16), byteMask));
        const __m128i dst = Load(d + 2 * x);
        const __m128i inverse = _mm_sub_epi16(full, alpha);
        const Channels565 dc = Split565(dst);
        const Channels565 sc = Split565(src);
        // (d * (256 - a) + s * a) >> 8 per channel; alpha 0 gives the destination itself.
        const auto blend = [&](__m128i dv, __m128i sv) {
            // Fields are at most 63, so 63 * 256 fits a 16-bit lane.
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dv, inverse), _mm_mullo_epi16(sv, alpha)), 8);
        };
        const __m128i blended = Join565(Channels565{blend(dc.r, sc.r), blend(dc.g, sc.g), blend(dc.b, sc.b)});
        // Alpha 255 takes the source word exactly, which the blend's 255/256 weighting would not.
        Store(d + 2 * x, Select(_mm_cmpeq_epi16(alpha, opaque), src, blended));
    }
    return x;
}

#else  // Without SSE2 the leaves' own loops draw every pixel.

// A return of 0 reports no pixels done, so the leaf's loop starts from the first pixel.
template <bool Transparency>
int BlendRowXrgb(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}
template <bool Transparency>
int AverageRowXrgb(std::uint8_t*, const std::uint8_t*, int, std::uint32_t) {
    return 0;
}
template <bool Transparency>
int AddSaturatedRowXrgb(std::uint8_t*, const std::uint8_t*, int, std::uint32_t) {
    return 0;
}
template <bool Transparency>
int SubtractSaturatedRowXrgb(std::uint8_t*, const std::uint8_t*, int, std::uint32_t) {
    return 0;
}
template <bool Transparency>
int AddScaledRowXrgb(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t) {
    return 0;
}
int WeightedBlendRowXrgb(std::uint8_t*, const std::uint8_t*, const std::uint32_t*, int) {
    return 0;
}
template <bool Transparency>
int MultiplyFadeRowXrgb(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t) {
    return 0;
}
int KeyCopyRowXrgb(std::uint8_t*, const std::uint8_t*, int, std::uint32_t) {
    return 0;
}
int AlphaCopyRowXrgb(std::uint8_t*, const std::uint8_t*, int) {
    return 0;
}
template <bool Transparency>
int BrightRowXrgb(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t) {
    return 0;
}
template <bool Transparency>
int BrightRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t brightColor,
                  std::uint32_t key) {
    const __m128i zero = _mm_setzero_si128();
    const auto kB = static_cast<short>(brightColor & 0xFF);
    const auto kG = static_cast<short>(brightColor >> 8 & 0xFF);
    const auto kR = static_cast<short>(brightColor >> 16 & 0xFF);
    const __m128i factors = _mm_setr_epi16(kB, kG, kR, 0, kB, kG, kR, 0);
    const __m128i keyWords = _mm_set1_epi32(static_cast<int>(key));
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m128i dst = Load(d + 4 * x);
        const __m128i src = Load(s + 4 * x);
        const __m128i lo = DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), factors));
        const __m128i hi = DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), factors));
        const __m128i out = Select(fourth, dst, _mm_packus_epi16(lo, hi));
        Store(d + 4 * x, KeepTransparent<Transparency, true>(out, dst, src, keyWords));
    }
    return x;
}

template <bool Transparency>
int Lerp6Row565(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t) {
    return 0;
}
template <bool Transparency>
int DeltaRow565(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}
template <bool Transparency>
int AverageRow565(std::uint8_t*, const std::uint8_t*, int, std::uint32_t) {
    return 0;
}
int KeyCopyRow565(std::uint8_t*, const std::uint8_t*, int, std::uint32_t) {
    return 0;
}
template <bool Transparency>
int AddScaledRow565(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t) {
    return 0;
}
int AlphaCopyRow565(std::uint8_t*, const std::uint8_t*, int) {
    return 0;
}

#endif

// The templates are defined only in this file, so both Transparency variants are instantiated here
// for the callers. The non-template functions need no instantiation.
template int BlendRowXrgb<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t,
                                 std::uint32_t);
template int BlendRowXrgb<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t,
                                std::uint32_t);
template int AverageRowXrgb<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t);
template int AverageRowXrgb<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t);
template int AddSaturatedRowXrgb<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t);
template int AddSaturatedRowXrgb<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t);
template int SubtractSaturatedRowXrgb<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t);
template int SubtractSaturatedRowXrgb<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t);
template int AddScaledRowXrgb<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);
template int AddScaledRowXrgb<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);
template int MultiplyFadeRowXrgb<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t,
                                        std::uint32_t);
template int MultiplyFadeRowXrgb<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);
template int BrightRowXrgb<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);
template int BrightRowXrgb<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);
template int Lerp6Row565<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);
template int Lerp6Row565<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);
template int DeltaRow565<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t,
                                std::uint32_t);
template int DeltaRow565<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t,
                               std::uint32_t);
template int AddScaledRow565<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);
template int AddScaledRow565<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);
template int AverageRow565<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t);
template int AverageRow565<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t);

}  // namespace vorna::sse2
