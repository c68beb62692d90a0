// The four groups of the stretched blit (XRGB8888 and RGB565 destinations, palette and direct sources).
// Every leaf steps the source as WalkStretched does and draws each destination pixel through the shared
// source step with the stretched blit's alpha rules: a source with alpha is weighed by it even in the
// opaque copy, and with transparency alpha 0 is passed over in every case. The plain blit's special
// forms are absent; what remains is the byte-saturating subtract at full strength on XRGB8888 when the
// MMX flag is set.
#include <cstdint>

#include "softrender/leaf_table.h"
#include "softrender/source_pixels.h"
#include "softrender/stretch_frame.h"
#include "softrender/stretch_rows.h"
#include "softrender/xrgb_pixel_ops.h"

namespace vorna {

namespace {

constexpr std::uint32_t kFullParam = 255;

template <int Format, bool Palette>
struct StretchLeaves {
    template <int Case, bool BlendGraph, bool Bright, bool SourceAlpha, bool Transparency>
    struct Leaf {
        // The plain copy gives every pixel its source colour whatever the destination held.
        static constexpr bool kCopy =
            Case == CASE_OPAQUE && !BlendGraph && !Bright && !SourceAlpha && !Transparency;

        static void Run(const STRETCHFRAME& f) {
            using Source = SourceKind<Format, Palette, SourceAlpha>;
            const PIXELPARAMS pp = f.pixel;
            const SOURCEKEY k{f.key, f.palette};
            WalkStretched<kDestBytes<Format>, BlendGraph, kCopy>(f, [&pp, &k](std::uint8_t* d,
                                                                              const std::uint8_t* s,
                                                                              const std::uint8_t* g) {
                DrawSourcePixel<Source, Case, BlendGraph, Bright, SourceAlpha, Transparency, kStretchRules>(
                    pp, k, d, s, g);
            });
        }
    };
};

// The full-strength subtract of the unscaled source on all four bytes, each saturating at 0.
template <class Source, bool Transparency>
void RunSaturatedSubtract(const STRETCHFRAME& f) {
    const SOURCEKEY k{f.key, f.palette};
    WalkStretched<4, false, false>(f, [&k](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t*) {
        if constexpr (Transparency) {
            if (Source::IsTransparent(k, s)) return;
        }
        Store32(d, xrgb::SubtractBytesSaturated(Load32(d), Source::Color(k, s)));
    });
}

template <class Source>
void RunSaturatedSubtract(const STRETCHFRAME& f, bool transparency) {
    if (transparency) {
        RunSaturatedSubtract<Source, true>(f);
    } else {
        RunSaturatedSubtract<Source, false>(f);
    }
}

bool TakesSaturatedSubtract(const STRETCHFRAME& f, BlendCase blendCase, const LEAFFEATURES& features) {
    return blendCase == CASE_SUBTRACT && f.pixel.param == kFullParam && f.mmx && !features.blendGraph &&
           !features.bright && !features.sourceAlpha;
}

}  // namespace

void StretchGroup(const STRETCHFRAME& f, const MEMIMGBASE& src, BlendCase blendCase,
                  const LEAFFEATURES& features) {
    if (src.format == MEMIMG_XRGB8888 && TakesSaturatedSubtract(f, blendCase, features)) {
        if (src.hasPalette) {
            RunSaturatedSubtract<XrgbPaletteSource>(f, features.transparency);
        } else {
            RunSaturatedSubtract<XrgbDirectSource>(f, features.transparency);
        }
        return;
    }
    if (RunStretchedRows(f, src, blendCase, features)) return;
    LeafGroups<StretchLeaves>::Run(f, src, blendCase, features);
}

}  // namespace vorna
