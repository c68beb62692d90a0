// The source kinds every image-reading loop shares (blits, run-table blits, stretched blits, textured
// triangles): how a source pixel is fetched, tested against the transparent colour or index and drawn
// over one destination pixel with a leaf's features. The loops differ only in which source pixel they
// visit for which destination pixel.
//
// The `Keyed` argument is any per-call record with the source's transparent value in `key` and its first
// palette table in `palette`.
#pragma once

#include <cstdint>
#include <type_traits>

#include "softrender/blend_case.h"
#include "softrender/memimg/memimg.h"
#include "softrender/pixel_access.h"
#include "softrender/pixel_params.h"
#include "softrender/rgb565_blend.h"
#include "softrender/xrgb_blend.h"

namespace vorna {

// XRGB8888 colour words; the fourth byte is the alpha of a source with alpha. The transparent colour is
// compared with the whole word.
struct XrgbDirectSource {
    static constexpr int kFormat = MEMIMG_XRGB8888;
    static constexpr int kBytes = 4;
    template <class Keyed>
    static bool IsTransparent(const Keyed& k, const std::uint8_t* s) {
        return Load32(s) == k.key;
    }
    template <class Keyed>
    static std::uint32_t Color(const Keyed&, const std::uint8_t* s) {
        return Load32(s);
    }
    static std::uint32_t Alpha(const std::uint8_t* s) { return s[3]; }
};

// Index bytes into a table of XRGB8888 words; the index is compared with the transparent value widened,
// so a value above 255 matches nothing.
struct XrgbPaletteSource {
    static constexpr int kFormat = MEMIMG_XRGB8888;
    static constexpr int kBytes = 1;
    template <class Keyed>
    static bool IsTransparent(const Keyed& k, const std::uint8_t* s) {
        return *s == k.key;
    }
    template <class Keyed>
    static std::uint32_t Color(const Keyed& k, const std::uint8_t* s) {
        return static_cast<const std::uint32_t*>(k.palette)[*s];
    }
    static std::uint32_t Alpha(const std::uint8_t*) { return 255; }
};

// RGB565 colour words, followed by the alpha byte and an unused byte when the source has alpha.
template <bool HasAlpha>
struct Rgb565DirectSource {
    static constexpr int kFormat = MEMIMG_RGB565;
    static constexpr int kBytes = HasAlpha ? 4 : 2;
    static constexpr int kAlphaOffset = 2;
    template <class Keyed>
    static bool IsTransparent(const Keyed& k, const std::uint8_t* s) {
        return Load16(s) == k.key;
    }
    template <class Keyed>
    static std::uint32_t Color(const Keyed&, const std::uint8_t* s) {
        return Load16(s);
    }
    static std::uint32_t Alpha(const std::uint8_t* s) { return HasAlpha ? s[kAlphaOffset] : 255; }
};

struct Rgb565PaletteSource {
    static constexpr int kFormat = MEMIMG_RGB565;
    static constexpr int kBytes = 1;
    template <class Keyed>
    static bool IsTransparent(const Keyed& k, const std::uint8_t* s) {
        return *s == k.key;
    }
    template <class Keyed>
    static std::uint32_t Color(const Keyed& k, const std::uint8_t* s) {
        return static_cast<const std::uint16_t*>(k.palette)[*s];
    }
    static std::uint32_t Alpha(const std::uint8_t*) { return 255; }
};

// The transparent value and palette of a source, held by a leaf in a local of its own: pixel stores
// through byte pointers could alias the per-call record, and reading these from it would be repeated
// for every pixel.
struct SOURCEKEY {
    std::uint32_t key;
    const void* palette;
};

// The source kind of a leaf: destination family, palette or direct, and (direct RGB565 only, where it
// changes the pixel size) source alpha.
template <int Format, bool Palette, bool SourceAlpha>
using SourceKind =
    std::conditional_t<Format == MEMIMG_XRGB8888,
                       std::conditional_t<Palette, XrgbPaletteSource, XrgbDirectSource>,
                       std::conditional_t<Palette, Rgb565PaletteSource, Rgb565DirectSource<SourceAlpha>>>;

template <int Format>
inline constexpr int kDestBytes = Format == MEMIMG_XRGB8888 ? 4 : 2;

// Draws the source pixel at s over the destination pixel at d, with the blend-graph byte at g when the
// leaf has a blend graph: the transparency test of sources without alpha, then the family's pixel
// operation for the leaf's case and features.
template <class Source, int Case, bool BlendGraph, bool Bright, bool SourceAlpha, bool Transparency,
          LOOPRULES Rules, class Keyed>
inline void DrawSourcePixel(const PIXELPARAMS& pp, const Keyed& k, std::uint8_t* d, const std::uint8_t* s,
                            const std::uint8_t* g) {
    if constexpr (Transparency && !SourceAlpha) {
        if (Source::IsTransparent(k, s)) return;
    }
    std::uint32_t w = 0;
    if constexpr (BlendGraph) w = pp.ramp[*g];
    if constexpr (Source::kFormat == MEMIMG_XRGB8888) {
        std::uint32_t pixel = Load32(d);
        xrgb::DrawPixel<Case, BlendGraph, Bright, SourceAlpha, Transparency, Rules>(pp, &pixel,
                                                                                    Source::Color(k, s), w);
        Store32(d, pixel);
    } else {
        std::uint16_t pixel = Load16(d);
        rgb565::DrawPixel<Case, BlendGraph, Bright, SourceAlpha, Transparency, Rules>(
            pp, &pixel, Source::Color(k, s), Source::Alpha(s), w);
        Store16(d, pixel);
    }
}

// Blends the source pixel at s into d with no transparency or alpha test: UseAlpha weighs it by its own
// alpha, otherwise it is drawn at full strength.
template <class Source, int Case, bool BlendGraph, bool Bright, bool UseAlpha, class Keyed>
inline void BlendSourcePixel(const PIXELPARAMS& pp, const Keyed& k, std::uint8_t* d, const std::uint8_t* s,
                             const std::uint8_t* g) {
    std::uint32_t w = 0;
    if constexpr (BlendGraph) w = pp.ramp[*g];
    const std::uint32_t color = Source::Color(k, s);
    if constexpr (Source::kFormat == MEMIMG_XRGB8888) {
        Store32(d, xrgb::Blend<Case, BlendGraph, Bright, UseAlpha>(pp, Load32(d), color, color >> 24, w));
    } else {
        Store16(d,
                rgb565::Blend<Case, BlendGraph, Bright, UseAlpha>(pp, Load16(d), color, Source::Alpha(s), w));
    }
}

}  // namespace vorna
