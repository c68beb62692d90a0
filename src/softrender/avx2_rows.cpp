/*
 * Runs three row kernels on 256-bit registers: a per-channel delta blend of RGB565 rows, and a
 * multiply-fade and a per-pixel weighted blend of XRGB8888 rows. Each kernel walks the row from
 * the left in whole register steps, using unaligned loads and stores, and returns how many pixels
 * it wrote. The helpers split a register into channels, work out each channel with integer
 * arithmetic that stays inside its lane width, and join the channels again. In the XRGB kernels
 * the top byte of each pixel is kept from the destination. With Transparency, a source pixel equal
 * to the key leaves the destination pixel unchanged.
 */
#include "softrender/avx2_rows.h"

#include <immintrin.h>

// Only the functions marked VORNA_AVX2 take AVX2 instructions, and they run only after the processor check.

namespace vorna::avx2 {

namespace {

// One 256-bit register holds 16 two-byte RGB565 pixels or 8 four-byte XRGB8888 pixels.
constexpr int kRgb565Step = 16;
constexpr int kXrgbStep = 8;

// The loads and stores are unaligned, so rows need no 32-byte alignment.
VORNA_AVX2 __m256i Load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
VORNA_AVX2 void Store(std::uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// floor(x / 255) for 0 <= x <= 65025, as (x + 1) * 257 >> 16.
VORNA_AVX2 __m256i DivideBy255(__m256i x) {
    // x + 1 must fit in an unsigned 16-bit lane. For example, x = 510 gives 511 * 257 >> 16 = 2.
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_set1_epi16(257));
}

struct Channels565 {
    __m256i r;
    __m256i g;
    __m256i b;
};

// Each channel sits in the low bits of its 16-bit lane, with red 0..31, green 0..63 and blue
// 0..31; Join565 shifts them back into their fields.
VORNA_AVX2 Channels565 Split565(__m256i c) {
    return Channels565{_mm256_srli_epi16(c, 11),
                       _mm256_and_si256(_mm256_srli_epi16(c, 5), _mm256_set1_epi16(0x3F)),
                       _mm256_and_si256(c, _mm256_set1_epi16(0x1F))};
}

VORNA_AVX2 __m256i Join565(const Channels565& c) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(c.r, 11), _mm256_slli_epi16(c.g, 5)), c.b);
}

// d + trunc(p * (x - d) / 255) = floor((d * (255 - p) + x * p) / 255) toward d: rounded up when x is
// below d, where truncation goes up.
VORNA_AVX2 __m256i Delta(__m256i xc, __m256i dc, __m256i param, __m256i inverse) {
    // The largest sum is green's 63 * 255 = 16065, so the 16-bit products never wrap. For example,
    // with d = 31, x = 0 and p = 128: 31 * 127 = 3937, adding 254 because d > x gives 4191, and
    // (4191 + 1) * 257 >> 16 = 16, which equals 31 + trunc(-15.56).
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(dc, inverse), _mm256_mullo_epi16(xc, param));
    const __m256i roundUp = _mm256_set1_epi16(254);
    // The comparison gives all ones only in lanes where d > x, so only those lanes get the 254.
    return DivideBy255(_mm256_add_epi16(sum, _mm256_and_si256(_mm256_cmpgt_epi16(dc, xc), roundUp)));
}

// (d * 2^16 + (x - d) * w) >> 16 = (d * (2^16 - w) + x * w) >> 16 for the channel at shift, with the
// weights as pairs made by WeightedBlendRowXrgb.
VORNA_AVX2 __m256i BlendChannel(__m256i dst, __m256i src, __m256i weightPairs, int shift) {
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    const __m256i dc = _mm256_and_si256(_mm256_srli_epi32(dst, shift), byteMask);
    const __m256i xc = _mm256_and_si256(_mm256_srli_epi32(src, shift), byteMask);
    // Each channel is brought down to a byte in its 32-bit lane, so v = x - d lies in -255..255.
    const __m256i v = _mm256_sub_epi32(xc, dc);
    // The low 16 bits of v go into both halves of the lane, forming the pair (v, v) that the
    // multiply-add reads as signed words.
    const __m256i pairs = _mm256_or_si256(_mm256_and_si256(v, lowHalf), _mm256_slli_epi32(v, 16));
    // Adding v << 14 cancels the -v * 16384 and leaves v * w. The pair's first word w - 32768 fits
    // a signed word only for w from 0 to 65535.
    const __m256i product = _mm256_add_epi32(_mm256_madd_epi16(pairs, weightPairs), _mm256_slli_epi32(v, 14));
    // The arithmetic shift floors, for negative v as well. For example, with d = 100, x = 200 and
    // w = 32768: 6553600 + 3276800 = 9830400, and >> 16 gives 150, which is then put back at the
    // channel's shift.
    return _mm256_slli_epi32(_mm256_srai_epi32(_mm256_add_epi32(_mm256_slli_epi32(dc, 16), product), 16),
                             shift);
}

// (d * (256 - w) + floor(s * d / 256) * w) >> 8 on 16-bit lanes: every product and sum stays below 2^16.
VORNA_AVX2 __m256i FadeTowardProduct(__m256i d16, __m256i s16, __m256i weight, __m256i inverse) {
    // d * s is at most 65025, so the logical shift of the unsigned 16-bit product is exact.
    const __m256i product = _mm256_srli_epi16(_mm256_mullo_epi16(d16, s16), 8);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(d16, inverse), _mm256_mullo_epi16(product, weight)), 8);
}

}  // namespace

template <bool Transparency>
VORNA_AVX2 int DeltaRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p,
                           std::uint32_t flip, std::uint32_t key) {
    const __m256i param = _mm256_set1_epi16(static_cast<short>(p));
    const __m256i flipBits = _mm256_set1_epi16(static_cast<short>(flip));
    const __m256i keyWords = _mm256_set1_epi16(static_cast<short>(key));
    const __m256i inverse = _mm256_set1_epi16(static_cast<short>(255 - p));
    int x = 0;
    // Only whole steps run, so the returned x is a multiple of 16 and the pixels from x to count
    // are not written here.
    for (; x + kRgb565Step <= count; x += kRgb565Step) {
        const __m256i dst = Load(d + 2 * x);
        const __m256i src = Load(s + 2 * x);
        const Channels565 dc = Split565(dst);
        // The flip bits change the source before it is split, while the key test below uses the
        // unflipped source word.
        const Channels565 xc = Split565(_mm256_xor_si256(src, flipBits));
        __m256i out =
            Join565(Channels565{Delta(xc.r, dc.r, param, inverse), Delta(xc.g, dc.g, param, inverse),
                                Delta(xc.b, dc.b, param, inverse)});
        // Equal words set both bytes of the lane, so blendv keeps the whole destination pixel.
        if constexpr (Transparency) out = _mm256_blendv_epi8(out, dst, _mm256_cmpeq_epi16(src, keyWords));
        Store(d + 2 * x, out);
    }
    return x;
}

template <bool Transparency>
VORNA_AVX2 int MultiplyFadeRowXrgb(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t w,
                                   std::uint32_t key) {
    const __m256i zero = _mm256_setzero_si256();
    // The bound holds for w from 0 to 256, since 255 * (256 - w) + 255 * w = 65280.
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(w));
    const __m256i inverse = _mm256_set1_epi16(static_cast<short>(256 - w));
    const __m256i keyWords = _mm256_set1_epi32(static_cast<int>(key));
    const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m256i dst = Load(d + 4 * x);
        const __m256i src = Load(s + 4 * x);
        // Unpacking and packing stay within each 128-bit half, so the pixels keep their places.
        const __m256i lo = FadeTowardProduct(_mm256_unpacklo_epi8(dst, zero), _mm256_unpacklo_epi8(src, zero),
                                             weight, inverse);
        const __m256i hi = FadeTowardProduct(_mm256_unpackhi_epi8(dst, zero), _mm256_unpackhi_epi8(src, zero),
                                             weight, inverse);
        // blendv chooses by each byte's top bit, so this mask takes only the top byte of each
        // pixel from dst.
        __m256i out = _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), dst, fourth);
        // The key is matched against the whole 32-bit source word, top byte included.
        if constexpr (Transparency) out = _mm256_blendv_epi8(out, dst, _mm256_cmpeq_epi32(src, keyWords));
        Store(d + 4 * x, out);
    }
    return x;
}

VORNA_AVX2 int WeightedBlendRowXrgb(std::uint8_t* d, const std::uint8_t* s, const std::uint32_t* weights,
                                    int count) {
    const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    // Each weight w as the 16-bit pair (w - 32768, 16384), so that one multiply-add of the pair (v, v)
    // gives v * w - v * 16384 without leaving 32 bits.
    const __m256i weightBias = _mm256_set1_epi32(32768);
    const __m256i quarter = _mm256_set1_epi32(16384 << 16);
    int x = 0;
    for (; x + kXrgbStep <= count; x += kXrgbStep) {
        const __m256i dst = Load(d + 4 * x);
        const __m256i src = Load(s + 4 * x);
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + x));
        const __m256i weightPairs =
            _mm256_or_si256(_mm256_and_si256(_mm256_sub_epi32(w, weightBias), lowHalf), quarter);
        const __m256i out = _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(dst, fourth), BlendChannel(dst, src, weightPairs, 16)),
            _mm256_or_si256(BlendChannel(dst, src, weightPairs, 8), BlendChannel(dst, src, weightPairs, 0)));
        Store(d + 4 * x, out);
    }
    return x;
}

// These explicit instantiations emit the four template forms declared in the header in this unit,
// each carrying the AVX2 attribute.
template int MultiplyFadeRowXrgb<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t,
                                        std::uint32_t);
template int MultiplyFadeRowXrgb<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);
template int DeltaRow565<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t,
                                std::uint32_t);
template int DeltaRow565<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t,
                               std::uint32_t);

}  // namespace vorna::avx2
