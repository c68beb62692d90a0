// Groups 1 and 2 of the plain blit path: XRGB8888 destinations from palette and from direct sources.
// Both share one leaf template; they differ in how a source pixel is fetched and tested.
#include <cstdint>
#include <type_traits>

#include "softrender/blit_frame.h"
#include "softrender/leaf_table.h"
#include "softrender/sse2_rows.h"
#include "softrender/xrgb_blend.h"

namespace vorna {

namespace {

constexpr std::uint32_t kHalfParam = 128;
constexpr std::uint32_t kFullParam = 255;

using DirectSource = XrgbDirectSource;
using PaletteSource = XrgbPaletteSource;

constexpr auto kDirectLeaves =
    MakeDirectLeafTable<BlitLeaves<MEMIMG_XRGB8888, false>::Leaf>(std::make_index_sequence<CASE_COUNT>{});
constexpr auto kPaletteLeaves =
    MakePaletteLeafTable<BlitLeaves<MEMIMG_XRGB8888, true>::Leaf>(std::make_index_sequence<CASE_COUNT>{});

// The whole word becomes op(destination, source) for every source pixel that is drawn; kernel draws a
// leading part of each row with vector instructions.
template <class Source, bool Transparency, class Kernel, class Op>
void RunWordLeaf(const BLITFRAME& f, Kernel kernel, Op op) {
    WalkRowsWithKernel<Source::kBytes, 4>(f, kernel, [&f, op](std::uint8_t* d, const std::uint8_t* s) {
        if constexpr (Transparency) {
            if (Source::IsTransparent(f, s)) return;
        }
        Store32(d, op(Load32(d), Source::Color(f, s)));
    });
}

// A vector kernel for direct sources; palette sources take every pixel one by one.
template <class Source, class Kernel>
auto RowKernelFor(Kernel kernel) {
    if constexpr (std::is_same_v<Source, DirectSource>) {
        return kernel;
    } else {
        return NoRowKernel;
    }
}

template <class Source, bool Transparency>
void RunAlphaLeaf(const BLITFRAME& f, BlendCase blendCase) {
    const std::uint32_t p = f.pixel.param;
    const std::uint32_t key = f.key;
    const std::uint32_t flip = blendCase == CASE_INVERT ? xrgb::kColorMask : 0;
    const auto kernel = RowKernelFor<Source>([p, flip, key](std::uint8_t* d, const std::uint8_t* s, int n) {
        return sse2::BlendRowXrgb<Transparency>(d, s, n, p, flip, key);
    });
    RunWordLeaf<Source, Transparency>(f, kernel, [p, flip](std::uint32_t d, std::uint32_t s) {
        return xrgb::BlendWordByShift<8>(d, s ^ flip, p);
    });
}

template <class Source, class Op>
void RunPerPixelWordLeaf(const BLITFRAME& f, bool transparency, Op op) {
    if (transparency) {
        RunWordLeaf<Source, true>(f, NoRowKernel, op);
    } else {
        RunWordLeaf<Source, false>(f, NoRowKernel, op);
    }
}

// The byte-saturating add and subtract of the unscaled source at full strength (MMX flag set): one
// saturating byte instruction per four pixels in the vector kernel.
struct SaturatedAdd {
    static std::uint32_t Word(std::uint32_t d, std::uint32_t s) { return xrgb::AddBytesSaturated(d, s); }
    template <bool Transparency>
    static int Row(std::uint8_t* d, const std::uint8_t* s, int n, std::uint32_t key) {
        return sse2::AddSaturatedRowXrgb<Transparency>(d, s, n, key);
    }
};

struct SaturatedSubtract {
    static std::uint32_t Word(std::uint32_t d, std::uint32_t s) { return xrgb::SubtractBytesSaturated(d, s); }
    template <bool Transparency>
    static int Row(std::uint8_t* d, const std::uint8_t* s, int n, std::uint32_t key) {
        return sse2::SubtractSaturatedRowXrgb<Transparency>(d, s, n, key);
    }
};

template <class Source, bool Transparency, class Saturated>
void RunSaturatedLeaf(const BLITFRAME& f) {
    const std::uint32_t key = f.key;
    RunWordLeaf<Source, Transparency>(
        f, RowKernelFor<Source>([key](std::uint8_t* d, const std::uint8_t* s, int n) {
            return Saturated::template Row<Transparency>(d, s, n, key);
        }),
        Saturated::Word);
}

template <class Source, class Saturated>
void RunSaturatedLeaf(const BLITFRAME& f, bool transparency, Saturated) {
    if (transparency) {
        RunSaturatedLeaf<Source, true, Saturated>(f);
    } else {
        RunSaturatedLeaf<Source, false, Saturated>(f);
    }
}

// The leaves without graph, bright and source alpha that are written as word loops: the forms the
// parameter has of its own (the 50 % blend on whole words; at full strength the add and subtract of
// the unscaled source, whose bytes depend on the MMX flag) and the alpha, inverted-source and
// transparent-copy leaves, which direct sources draw with vector kernels. False for the other cases.
template <class Source>
bool RunSpecialForm(const BLITFRAME& f, BlendCase blendCase, bool transparency) {
    const std::uint32_t p = f.pixel.param;
    const std::uint32_t key = f.key;
    if (blendCase == CASE_ALPHA && p == kHalfParam) {
        const auto average = [](std::uint32_t d, std::uint32_t s) { return xrgb::AverageHalves(d, s); };
        if (transparency) {
            RunWordLeaf<Source, true>(
                f, RowKernelFor<Source>([key](std::uint8_t* d, const std::uint8_t* s, int n) {
                    return sse2::AverageRowXrgb<true>(d, s, n, key);
                }),
                average);
        } else {
            RunWordLeaf<Source, false>(
                f, RowKernelFor<Source>([key](std::uint8_t* d, const std::uint8_t* s, int n) {
                    return sse2::AverageRowXrgb<false>(d, s, n, key);
                }),
                average);
        }
    } else if (blendCase == CASE_ALPHA || blendCase == CASE_INVERT) {
        if (transparency) {
            RunAlphaLeaf<Source, true>(f, blendCase);
        } else {
            RunAlphaLeaf<Source, false>(f, blendCase);
        }
    } else if (blendCase == CASE_OPAQUE && transparency) {
        RunWordLeaf<Source, true>(f,
                                  RowKernelFor<Source>([key](std::uint8_t* d, const std::uint8_t* s, int n) {
                                      return sse2::KeyCopyRowXrgb(d, s, n, key);
                                  }),
                                  [](std::uint32_t, std::uint32_t s) { return s; });
    } else if (blendCase == CASE_ADD && p == kFullParam && f.mmx) {
        RunSaturatedLeaf<Source>(f, transparency, SaturatedAdd{});
    } else if (blendCase == CASE_ADD && p == kFullParam) {
        RunPerPixelWordLeaf<Source>(
            f, transparency, [](std::uint32_t d, std::uint32_t s) { return xrgb::AddPackedCoarse(d, s); });
    } else if (blendCase == CASE_SUBTRACT && p == kFullParam && f.mmx) {
        RunSaturatedLeaf<Source>(f, transparency, SaturatedSubtract{});
    } else if (blendCase == CASE_SUBTRACT && p == kFullParam) {
        RunPerPixelWordLeaf<Source>(
            f, transparency, [](std::uint32_t d, std::uint32_t s) { return xrgb::SubtractPacked(d, s); });
    } else {
        return false;
    }
    return true;
}

// The opaque blit with draw-bright of a source without alpha.
template <bool Transparency>
void RunBrightCopyLeaf(const BLITFRAME& f) {
    const std::uint32_t bright = f.brightColor;
    const std::uint32_t key = f.key;
    RunWordLeaf<DirectSource, Transparency>(
        f,
        [bright, key](std::uint8_t* d, const std::uint8_t* s, int n) {
            return sse2::BrightRowXrgb<Transparency>(d, s, n, bright, key);
        },
        [&f](std::uint32_t d, std::uint32_t s) {
            return xrgb::Blend<CASE_OPAQUE, false, true, false>(f.pixel, d, s, 0, 0);
        });
}

// The opaque blit of a source with alpha and transparency: alpha 0 skipped, 255 copied, the rest
// blended by alpha.
void RunAlphaCopyLeaf(const BLITFRAME& f) {
    WalkRowsWithKernel<4, 4>(f, sse2::AlphaCopyRowXrgb, [&f](std::uint8_t* d, const std::uint8_t* s) {
        std::uint32_t pixel = Load32(d);
        xrgb::DrawPixel<CASE_OPAQUE, false, false, true, true>(f.pixel, &pixel, Load32(s), 0);
        Store32(d, pixel);
    });
}

bool HasNoExtras(const LEAFFEATURES& features) {
    return !features.blendGraph && !features.bright && !features.sourceAlpha;
}

}  // namespace

void BlitXrgbFromPalette(const BLITFRAME& f, BlendCase blendCase, const LEAFFEATURES& features) {
    if (HasNoExtras(features) && RunSpecialForm<PaletteSource>(f, blendCase, features.transparency)) return;
    kPaletteLeaves[blendCase][PaletteLeafIndex(features)](f);
}

void BlitXrgbFromDirect(const BLITFRAME& f, BlendCase blendCase, const LEAFFEATURES& features) {
    if (HasNoExtras(features)) {
        if (blendCase == CASE_OPAQUE && !features.transparency) {
            CopyVisibleRows(f, DirectSource::kBytes);
            return;
        }
        if (RunSpecialForm<DirectSource>(f, blendCase, features.transparency)) return;
    }
    if (blendCase == CASE_OPAQUE && features.sourceAlpha && features.transparency && !features.blendGraph &&
        !features.bright) {
        RunAlphaCopyLeaf(f);
        return;
    }
    if (blendCase == CASE_OPAQUE && features.bright && !features.sourceAlpha && !features.blendGraph) {
        if (features.transparency) {
            RunBrightCopyLeaf<true>(f);
        } else {
            RunBrightCopyLeaf<false>(f);
        }
        return;
    }
    kDirectLeaves[blendCase][DirectLeafIndex(features)](f);
}

}  // namespace vorna
