// Groups 5 to 8 of the blit: a transparent source drawn whole by its run table. One code byte stands for
// up to 64 pixels, so transparent stretches cost one step, opaque runs take the full-strength form of the
// pixel operation and only translucent runs weigh by each pixel's alpha. Every leaf acts as its plain
// counterpart with transparency on, without the counterpart's special forms (50 % by halves, the
// full-strength add and subtract of the unscaled source, the 16-bit pairs and the 6-bit lerp), and a
// skip run is passed over in every case, multiply included.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "softrender/blit_frame.h"
#include "softrender/leaf_table.h"

namespace vorna {

namespace {

constexpr std::uint8_t kRunKindMask = 0xC0;
constexpr std::uint8_t kRunLengthMask = 0x3F;

// Walks the run table over the visible rectangle: opaque(d, s, g, n) and translucent(d, s, g, n) draw
// the n pixels of their runs, skip runs are passed over. A row's runs never draw past its width, and a
// row whose runs fall short of it ends at its row end all the same.
template <int SrcBytes, int DstBytes, bool BlendGraph, class OpaqueRun, class TranslucentRun>
void WalkRuns(const BLITFRAME& f, OpaqueRun opaque, TranslucentRun translucent) {
    // Locals, not the frame's fields: the pixel stores may alias any byte, which would force a reload.
    const int width = f.width;
    const std::ptrdiff_t dstSkip = f.dstSkip;
    const std::ptrdiff_t srcSkip = f.srcSkip;
    const std::ptrdiff_t graphSkip = f.graphSkip;
    const std::uint8_t* code = f.runs;
    std::uint8_t* d = f.dst;
    const std::uint8_t* s = f.src;
    const std::uint8_t* g = f.graph;
    int left = width;
    for (int rows = f.height; rows > 0;) {
        const std::uint8_t byte = *code++;
        const std::uint8_t kind = byte & kRunKindMask;
        if (kind == RUN_LINE_END) {
            d += dstSkip + std::ptrdiff_t{left} * DstBytes;
            s += srcSkip + std::ptrdiff_t{left} * SrcBytes;
            if constexpr (BlendGraph) g += graphSkip + left;
            left = width;
            --rows;
            continue;
        }
        const int n = std::min((byte & kRunLengthMask) + 1, left);
        if (kind == RUN_OPAQUE) {
            opaque(d, s, g, n);
        } else if (kind == RUN_TRANSLUCENT) {
            translucent(d, s, g, n);
        }
        d += std::ptrdiff_t{n} * DstBytes;
        s += std::ptrdiff_t{n} * SrcBytes;
        if constexpr (BlendGraph) g += n;
        left -= n;
    }
}

// The run form of the plain leaf with the same case and features and transparency on. Opaque runs of
// a source with alpha leave the alpha out of the weight; translucent runs of sources without alpha (not
// made for them) draw as opaque runs.
template <int Format, bool Palette, int Case, bool BlendGraph, bool Bright, bool SourceAlpha>
struct RunLeafBody {
    using Source = SourceKind<Format, Palette, SourceAlpha>;
    static constexpr int kDst = kDestBytes<Format>;
    // The opaque copy without graph or bright of colour words that the destination stores as they are.
    static constexpr bool kWordCopy = Case == CASE_OPAQUE && !BlendGraph && !Bright && !Palette &&
                                      (Format == MEMIMG_XRGB8888 || !SourceAlpha);

    template <bool UseAlpha>
    static void DrawRun(const PIXELPARAMS& pp, const SOURCEKEY& k, std::uint8_t* d, const std::uint8_t* s,
                        const std::uint8_t* g, int n) {
        if constexpr (kWordCopy && !UseAlpha) {
            // A view may be drawn onto another view of its own body.
            std::memmove(d, s, static_cast<std::size_t>(n) * kDst);
        } else {
            for (int i = 0; i < n; ++i, d += kDst, s += Source::kBytes) {
                BlendSourcePixel<Source, Case, BlendGraph, Bright, UseAlpha>(pp, k, d, s, g);
                if constexpr (BlendGraph) ++g;
            }
        }
    }

    static void Run(const BLITFRAME& f) {
        const PIXELPARAMS pp = f.pixel;
        const SOURCEKEY k{f.key, f.palette};
        WalkRuns<Source::kBytes, kDst, BlendGraph>(
            f,
            [&pp, &k](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* g, int n) {
                DrawRun<false>(pp, k, d, s, g, n);
            },
            [&pp, &k](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* g, int n) {
                DrawRun<SourceAlpha>(pp, k, d, s, g, n);
            });
    }
};

// Run leaves have no transparency level: both entries of a pair share one body.
template <int Format, bool Palette>
struct RunLeaves {
    template <int Case, bool BlendGraph, bool Bright, bool SourceAlpha, bool>
    struct Leaf : RunLeafBody<Format, Palette, Case, BlendGraph, Bright, SourceAlpha && !Palette> {};
};

}  // namespace

void BlitByRunTable(const BLITFRAME& f, const MEMIMGBASE& src, BlendCase blendCase, LEAFFEATURES features) {
    features.transparency = true;
    LeafGroups<RunLeaves>::Run(f, src, blendCase, features);
}

}  // namespace vorna
