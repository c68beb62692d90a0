// Groups 3 and 4 of the plain blit path: RGB565 destinations from palette and from direct sources.
// Both share one leaf template; they differ in how a source pixel is fetched and tested.
#include <cstdint>
#include <type_traits>

#include "softrender/avx2_rows.h"
#include "softrender/blit_frame.h"
#include "softrender/leaf_table.h"
#include "softrender/rgb565_blend.h"
#include "softrender/row_kernel_level.h"
#include "softrender/sse2_rows.h"

namespace vorna {

namespace {

constexpr std::uint32_t kHalfParam = 128;
constexpr std::uint32_t kFullParam = 255;
constexpr int kPixelBytes = kDestBytes<MEMIMG_RGB565>;

template <bool HasAlpha>
using DirectSource = Rgb565DirectSource<HasAlpha>;
using PaletteSource = Rgb565PaletteSource;

constexpr auto kDirectLeaves =
    MakeDirectLeafTable<BlitLeaves<MEMIMG_RGB565, false>::Leaf>(std::make_index_sequence<CASE_COUNT>{});
constexpr auto kPaletteLeaves =
    MakePaletteLeafTable<BlitLeaves<MEMIMG_RGB565, true>::Leaf>(std::make_index_sequence<CASE_COUNT>{});

// The colour becomes op(destination, source) for every source pixel that is drawn; kernel draws a
// leading part of each row with vector instructions.
template <class Source, bool Transparency, class Kernel, class Op>
void RunColorLeaf(const BLITFRAME& f, Kernel kernel, Op op) {
    WalkRowsWithKernel<Source::kBytes, kPixelBytes>(f, kernel,
                                                    [&f, op](std::uint8_t* d, const std::uint8_t* s) {
                                                        if constexpr (Transparency) {
                                                            if (Source::IsTransparent(f, s)) return;
                                                        }
                                                        Store16(d, op(Load16(d), Source::Color(f, s)));
                                                    });
}

// A vector kernel for direct sources without alpha; palette sources take every pixel one by one.
template <class Source, class Kernel>
auto RowKernelFor(Kernel kernel) {
    if constexpr (std::is_same_v<Source, DirectSource<false>>) {
        return kernel;
    } else {
        return NoRowKernel;
    }
}

// The alpha blend by the 6-bit lerp table (by halves at 50 %), the inverted-source blend by the delta
// table, and the transparent copy.
template <class Source, bool Transparency>
void RunColorCase(const BLITFRAME& f, BlendCase blendCase) {
    const std::uint32_t p = f.pixel.param;
    const std::uint32_t key = f.key;
    if (blendCase == CASE_OPAQUE) {
        RunColorLeaf<Source, Transparency>(
            f, RowKernelFor<Source>([key](std::uint8_t* d, const std::uint8_t* s, int n) {
                return sse2::KeyCopyRow565(d, s, n, key);
            }),
            [](std::uint32_t, std::uint32_t s) { return s; });
    } else if (blendCase == CASE_ALPHA && p == kHalfParam) {
        RunColorLeaf<Source, Transparency>(
            f, RowKernelFor<Source>([key](std::uint8_t* d, const std::uint8_t* s, int n) {
                return sse2::AverageRow565<Transparency>(d, s, n, key);
            }),
            [](std::uint32_t d, std::uint32_t s) { return rgb565::AverageHalves565(d, s); });
    } else if (blendCase == CASE_ALPHA) {
        const std::uint8_t* layer = f.pixel.lerpLayer;
        RunColorLeaf<Source, Transparency>(
            f, RowKernelFor<Source>([p, key](std::uint8_t* d, const std::uint8_t* s, int n) {
                return sse2::Lerp6Row565<Transparency>(d, s, n, p >> 2, key);
            }),
            [layer](std::uint32_t d, std::uint32_t s) { return rgb565::BlendByLerp6(d, s, layer); });
    } else {
        const std::int32_t* diffRow = f.pixel.diffRow;
        RunColorLeaf<Source, Transparency>(
            f,
            RowKernelFor<Source>(
                [p, key, wide = WideRowKernels()](std::uint8_t* d, const std::uint8_t* s, int n) {
                    const int x = wide ? avx2::DeltaRow565<Transparency>(d, s, n, p, rgb565::kWhite, key) : 0;
                    return x + sse2::DeltaRow565<Transparency>(d + x * kPixelBytes, s + x * kPixelBytes,
                                                               n - x, p, rgb565::kWhite, key);
                }),
            [diffRow](std::uint32_t d, std::uint32_t s) {
                return rgb565::BlendByDelta565(d, s ^ rgb565::kWhite, diffRow);
            });
    }
}

// Full-strength add or subtract of the unscaled source, two pixels per 32-bit step from the first
// visible pixel of each row. A pair with one transparent pixel and the last pixel of an odd row take the
// single form; the pair form lets carries cross into the second pixel's blue low bit.
template <class Source, bool Transparency, class PairOp, class SingleOp>
void RunPairLeaf(const BLITFRAME& f, PairOp pairOp, SingleOp singleOp) {
    constexpr int kSrcBytes = Source::kBytes;
    const std::ptrdiff_t dstRowStep = std::ptrdiff_t{f.width} * kPixelBytes + f.dstSkip;
    const std::ptrdiff_t srcRowStep = std::ptrdiff_t{f.width} * kSrcBytes + f.srcSkip;
    std::uint8_t* dstRow = f.dst;
    const std::uint8_t* srcRow = f.src;
    for (int y = 0; y < f.height; ++y, dstRow += dstRowStep, srcRow += srcRowStep) {
        std::uint8_t* d = dstRow;
        const std::uint8_t* s = srcRow;
        int x = 0;
        for (; x + 2 <= f.width; x += 2, d += 2 * kPixelBytes, s += 2 * kSrcBytes) {
            const bool firstDrawn = !Transparency || !Source::IsTransparent(f, s);
            const bool secondDrawn = !Transparency || !Source::IsTransparent(f, s + kSrcBytes);
            if (firstDrawn && secondDrawn) {
                const std::uint32_t pair =
                    pairOp(Load32(d), Source::Color(f, s) | Source::Color(f, s + kSrcBytes) << 16);
                Store32(d, pair);
            } else if (firstDrawn) {
                Store16(d, singleOp(Load16(d), Source::Color(f, s)));
            } else if (secondDrawn) {
                Store16(d + kPixelBytes, singleOp(Load16(d + kPixelBytes), Source::Color(f, s + kSrcBytes)));
            }
        }
        if (x < f.width && (!Transparency || !Source::IsTransparent(f, s))) {
            Store16(d, singleOp(Load16(d), Source::Color(f, s)));
        }
    }
}

template <class Source, class PairOp, class SingleOp>
void RunPairLeaf(const BLITFRAME& f, bool transparency, PairOp pairOp, SingleOp singleOp) {
    if (transparency) {
        RunPairLeaf<Source, true>(f, pairOp, singleOp);
    } else {
        RunPairLeaf<Source, false>(f, pairOp, singleOp);
    }
}

// The leaves without graph, bright and source alpha that are written as colour loops: the alpha blend
// by the 6-bit lerp table (by halves at 50 %), the inverted-source blend, the transparent copy, and the
// pair loops of the full-strength add and subtract. False for the other cases.
template <class Source>
bool RunSpecialForm(const BLITFRAME& f, BlendCase blendCase, bool transparency) {
    const std::uint32_t p = f.pixel.param;
    if ((blendCase == CASE_OPAQUE && transparency) || blendCase == CASE_ALPHA || blendCase == CASE_INVERT) {
        if (transparency) {
            RunColorCase<Source, true>(f, blendCase);
        } else {
            RunColorCase<Source, false>(f, blendCase);
        }
    } else if (blendCase == CASE_ADD && p == kFullParam) {
        RunPairLeaf<Source>(
            f, transparency, [](std::uint32_t d, std::uint32_t s) { return rgb565::AddPackedPair565(d, s); },
            [](std::uint32_t d, std::uint32_t s) { return rgb565::AddPackedCoarse565(d, s); });
    } else if (blendCase == CASE_SUBTRACT && p == kFullParam) {
        RunPairLeaf<Source>(
            f, transparency,
            [](std::uint32_t d, std::uint32_t s) { return rgb565::SubtractPackedPair565(d, s); },
            [](std::uint32_t d, std::uint32_t s) { return rgb565::SubtractPacked565(d, s); });
    } else {
        return false;
    }
    return true;
}

// The opaque blit of a source with alpha and transparency: alpha 0 skipped, 255 copied, the rest
// blended by alpha.
void RunAlphaCopyLeaf(const BLITFRAME& f) {
    WalkRowsWithKernel<DirectSource<true>::kBytes, kPixelBytes>(
        f, sse2::AlphaCopyRow565, [&f](std::uint8_t* d, const std::uint8_t* s) {
            std::uint16_t pixel = Load16(d);
            rgb565::DrawPixel<CASE_OPAQUE, false, false, true, true>(f.pixel, &pixel, Load16(s),
                                                                     DirectSource<true>::Alpha(s), 0);
            Store16(d, pixel);
        });
}

bool HasNoExtras(const LEAFFEATURES& features) {
    return !features.blendGraph && !features.bright && !features.sourceAlpha;
}

}  // namespace

void BlitRgb565FromPalette(const BLITFRAME& f, BlendCase blendCase, const LEAFFEATURES& features) {
    if (HasNoExtras(features) && RunSpecialForm<PaletteSource>(f, blendCase, features.transparency)) return;
    kPaletteLeaves[blendCase][PaletteLeafIndex(features)](f);
}

void BlitRgb565FromDirect(const BLITFRAME& f, BlendCase blendCase, const LEAFFEATURES& features) {
    if (HasNoExtras(features)) {
        if (blendCase == CASE_OPAQUE && !features.transparency) {
            CopyVisibleRows(f, kPixelBytes);
            return;
        }
        if (RunSpecialForm<DirectSource<false>>(f, blendCase, features.transparency)) return;
    }
    if (blendCase == CASE_OPAQUE && features.sourceAlpha && features.transparency && !features.blendGraph &&
        !features.bright) {
        RunAlphaCopyLeaf(f);
        return;
    }
    kDirectLeaves[blendCase][DirectLeafIndex(features)](f);
}

}  // namespace vorna
