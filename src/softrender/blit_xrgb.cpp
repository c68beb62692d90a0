// Groups 1 and 2 of the plain blit path: XRGB8888 destinations from palette and from direct sources.
// Both share one leaf template; they differ in how a source pixel is fetched and tested.
#include <cstdint>

#include "softrender/blit_frame.h"
#include "softrender/leaf_table.h"
#include "softrender/xrgb_blend.h"

namespace vorna {

namespace {

constexpr std::uint32_t kHalfParam = 128;
constexpr std::uint32_t kFullParam = 255;

struct DirectSource {
    static constexpr int kBytes = 4;
    static bool IsTransparent(const BLITFRAME& f, const std::uint8_t* s) { return Load32(s) == f.key; }
    static std::uint32_t Color(const BLITFRAME&, const std::uint8_t* s) { return Load32(s); }
};

struct PaletteSource {
    static constexpr int kBytes = 1;
    static bool IsTransparent(const BLITFRAME& f, const std::uint8_t* s) { return *s == f.key; }
    static std::uint32_t Color(const BLITFRAME& f, const std::uint8_t* s) {
        return static_cast<const std::uint32_t*>(f.palette)[*s];
    }
};

template <class Source, int Case, bool BlendGraph, bool Bright, bool SourceAlpha, bool Transparency>
void RunLeaf(const BLITFRAME& f) {
    WalkVisibleRect<Source::kBytes, 4, BlendGraph>(
        f, [&f](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* g) {
            if constexpr (Transparency && !SourceAlpha) {
                if (Source::IsTransparent(f, s)) return;
            }
            std::uint32_t pixel = Load32(d);
            const std::uint32_t w = BlendGraph ? f.pixel.ramp[*g] : 0;
            xrgb::DrawPixel<Case, BlendGraph, Bright, SourceAlpha, Transparency>(f.pixel, &pixel,
                                                                                Source::Color(f, s), w);
            Store32(d, pixel);
        });
}

template <int Case, bool BlendGraph, bool Bright, bool SourceAlpha, bool Transparency>
struct DirectLeaf {
    static void Run(const BLITFRAME& f) {
        RunLeaf<DirectSource, Case, BlendGraph, Bright, SourceAlpha, Transparency>(f);
    }
};

template <int Case, bool BlendGraph, bool Bright, bool SourceAlpha, bool Transparency>
struct PaletteLeaf {
    static void Run(const BLITFRAME& f) { RunLeaf<PaletteSource, Case, BlendGraph, Bright, false, Transparency>(f); }
};

constexpr auto kDirectLeaves = MakeDirectLeafTable<DirectLeaf>(std::make_index_sequence<CASE_COUNT>{});
constexpr auto kPaletteLeaves = MakePaletteLeafTable<PaletteLeaf>(std::make_index_sequence<CASE_COUNT>{});

// The whole word becomes op(destination, source) for every source pixel that is drawn.
template <class Source, bool Transparency, class Op>
void RunWordLeaf(const BLITFRAME& f, Op op) {
    WalkVisibleRect<Source::kBytes, 4, false>(f, [&f, op](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t*) {
        if constexpr (Transparency) {
            if (Source::IsTransparent(f, s)) return;
        }
        Store32(d, op(Load32(d), Source::Color(f, s)));
    });
}

template <class Source, class Op>
void RunWordLeaf(const BLITFRAME& f, bool transparency, Op op) {
    if (transparency) {
        RunWordLeaf<Source, true>(f, op);
    } else {
        RunWordLeaf<Source, false>(f, op);
    }
}

// The forms without graph, bright and source alpha at the parameters that have one of their own: the
// 50 % blend on whole words and, at full strength, the add and subtract of the unscaled source, whose
// bytes depend on the MMX flag. False when the call has no such form.
template <class Source>
bool RunSpecialForm(const BLITFRAME& f, BlendCase blendCase, bool transparency) {
    const std::uint32_t p = f.pixel.param;
    if (blendCase == CASE_ALPHA && p == kHalfParam) {
        RunWordLeaf<Source>(f, transparency, [](std::uint32_t d, std::uint32_t s) { return xrgb::AverageHalves(d, s); });
    } else if (blendCase == CASE_ADD && p == kFullParam && f.mmx) {
        RunWordLeaf<Source>(f, transparency,
                            [](std::uint32_t d, std::uint32_t s) { return xrgb::AddBytesSaturated(d, s); });
    } else if (blendCase == CASE_ADD && p == kFullParam) {
        RunWordLeaf<Source>(f, transparency,
                            [](std::uint32_t d, std::uint32_t s) { return xrgb::AddPackedCoarse(d, s); });
    } else if (blendCase == CASE_SUBTRACT && p == kFullParam && f.mmx) {
        RunWordLeaf<Source>(f, transparency,
                            [](std::uint32_t d, std::uint32_t s) { return xrgb::SubtractBytesSaturated(d, s); });
    } else if (blendCase == CASE_SUBTRACT && p == kFullParam) {
        RunWordLeaf<Source>(f, transparency,
                            [](std::uint32_t d, std::uint32_t s) { return xrgb::SubtractPacked(d, s); });
    } else {
        return false;
    }
    return true;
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
    kDirectLeaves[blendCase][DirectLeafIndex(features)](f);
}

}  // namespace vorna
