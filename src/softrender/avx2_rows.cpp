#include "softrender/avx2_rows.h"

#include <immintrin.h>

// Only the functions below take AVX2 instructions; everything included above stays at the build's level,
// and these run only after the processor check.
#pragma GCC target("avx2")

namespace vorna::avx2 {

namespace {

constexpr int kRgb565Step = 16;

__m256i Load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
void Store(std::uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// floor(x / 255) for 0 <= x <= 65025, as (x + 1) * 257 >> 16.
__m256i DivideBy255(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_set1_epi16(257));
}

struct Channels565 {
    __m256i r;
    __m256i g;
    __m256i b;
};

Channels565 Split565(__m256i c) {
    return Channels565{_mm256_srli_epi16(c, 11),
                       _mm256_and_si256(_mm256_srli_epi16(c, 5), _mm256_set1_epi16(0x3F)),
                       _mm256_and_si256(c, _mm256_set1_epi16(0x1F))};
}

__m256i Join565(const Channels565& c) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(c.r, 11), _mm256_slli_epi16(c.g, 5)), c.b);
}

}  // namespace

template <bool Transparency>
int DeltaRow565(std::uint8_t* d, const std::uint8_t* s, int count, std::uint32_t p, std::uint32_t flip,
                std::uint32_t key) {
    const __m256i param = _mm256_set1_epi16(static_cast<short>(p));
    const __m256i flipBits = _mm256_set1_epi16(static_cast<short>(flip));
    const __m256i keyWords = _mm256_set1_epi16(static_cast<short>(key));
    const __m256i inverse = _mm256_set1_epi16(static_cast<short>(255 - p));
    const __m256i roundUp = _mm256_set1_epi16(254);
    // d + trunc(p * (x - d) / 255) = floor((d * (255 - p) + x * p) / 255) toward d: rounded up when x is
    // below d, where truncation goes up.
    const auto delta = [&](__m256i xc, __m256i dc) {
        const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(dc, inverse), _mm256_mullo_epi16(xc, param));
        return DivideBy255(_mm256_add_epi16(sum, _mm256_and_si256(_mm256_cmpgt_epi16(dc, xc), roundUp)));
    };
    int x = 0;
    for (; x + kRgb565Step <= count; x += kRgb565Step) {
        const __m256i dst = Load(d + 2 * x);
        const __m256i src = Load(s + 2 * x);
        const Channels565 dc = Split565(dst);
        const Channels565 xc = Split565(_mm256_xor_si256(src, flipBits));
        __m256i out = Join565(Channels565{delta(xc.r, dc.r), delta(xc.g, dc.g), delta(xc.b, dc.b)});
        if constexpr (Transparency) out = _mm256_blendv_epi8(out, dst, _mm256_cmpeq_epi16(src, keyWords));
        Store(d + 2 * x, out);
    }
    return x;
}

template int DeltaRow565<false>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t,
                                std::uint32_t);
template int DeltaRow565<true>(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t,
                               std::uint32_t);

}  // namespace vorna::avx2
