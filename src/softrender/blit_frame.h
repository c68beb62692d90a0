// The per-call state of one BlendBlitMemImg call, prepared once by its frame and read by the leaves of
// every group, with the helpers the leaves share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "softrender/blend_case.h"
#include "softrender/memimg/memimg.h"
#include "softrender/pixel_access.h"
#include "softrender/pixel_params.h"
#include "softrender/source_pixels.h"

namespace vorna {

struct BLITFRAME {
    std::uint8_t* dst;  // first visible destination pixel
    std::ptrdiff_t dstSkip;
    const std::uint8_t* src;  // the source pixel drawn there
    std::ptrdiff_t srcSkip;
    const std::uint8_t* graph;  // the blend-graph byte under that source pixel, null without a graph
    std::ptrdiff_t graphSkip;
    int width;
    int height;
    // The source's transparent colour or index, compared whole with the widened pixel, so a value above
    // what a pixel holds (an index above 255, a 16-bit colour above 0xFFFF) matches nothing.
    std::uint32_t key;
    const void* palette;        // first palette table of a palette source
    const std::uint8_t* runs;   // run cursor when the run-table path is taken, else null
    std::uint32_t brightColor;  // 0x00RRGGBB
    bool mmx;                   // chooses the byte-saturating forms of the 32-bit add and subtract
    PIXELPARAMS pixel;
};

// The leaf features, tested in this order when a case picks its leaf.
struct LEAFFEATURES {
    bool blendGraph;
    bool bright;
    bool sourceAlpha;
    bool transparency;
};

// Index of a leaf among the 16 of a direct-source case.
constexpr int LeafIndex(bool blendGraph, bool bright, bool sourceAlpha, bool transparency) {
    return int{blendGraph} << 3 | int{bright} << 2 | int{sourceAlpha} << 1 | int{transparency};
}

using LeafFunction = void (*)(const BLITFRAME&);

// Runs pixel(destination, source, blend-graph byte) over the visible rectangle, row by row.
template <int SrcBytes, int DstBytes, bool BlendGraph, class PixelFn>
inline void WalkVisibleRect(const BLITFRAME& f, PixelFn pixel) {
    // Locals, not the frame's fields: the pixel stores may alias any byte, which would force a reload.
    const int width = f.width;
    const int height = f.height;
    const std::ptrdiff_t dstSkip = f.dstSkip;
    const std::ptrdiff_t srcSkip = f.srcSkip;
    const std::ptrdiff_t graphSkip = f.graphSkip;
    std::uint8_t* d = f.dst;
    const std::uint8_t* s = f.src;
    const std::uint8_t* g = f.graph;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixel(d, s, g);
            d += DstBytes;
            s += SrcBytes;
            if constexpr (BlendGraph) ++g;
        }
        d += dstSkip;
        s += srcSkip;
        if constexpr (BlendGraph) g += graphSkip;
    }
}

// The plain leaves of one destination format and source kind: every visible pixel through the shared
// source step with the blit's alpha rules.
template <int Format, bool Palette>
struct BlitLeaves {
    template <int Case, bool BlendGraph, bool Bright, bool SourceAlpha, bool Transparency>
    struct Leaf {
        static void Run(const BLITFRAME& f) {
            using Source = SourceKind<Format, Palette, SourceAlpha>;
            const PIXELPARAMS pp = f.pixel;
            const SOURCEKEY k{f.key, f.palette};
            WalkVisibleRect<Source::kBytes, kDestBytes<Format>, BlendGraph>(
                f, [&pp, &k](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* g) {
                    DrawSourcePixel<Source, Case, BlendGraph, Bright, SourceAlpha, Transparency, kBlitRules>(
                        pp, k, d, s, g);
                });
        }
    };
};

// The run-table path: transparency exactly 1, a valid table, nothing clipped away, and a view that shows
// its body whole from the first pixel (the runs describe the body, not a sub-view).
bool TakesRunTablePath(const MEMIMG& src, int transparency, int width, int height);

// Runs kernel(destination row, source row, width) on each row, which draws a leading part of it and
// returns how many pixels it drew, then pixel(destination, source) on the rest of the row.
template <int SrcBytes, int DstBytes, class RowKernel, class PixelFn>
inline void WalkRowsWithKernel(const BLITFRAME& f, RowKernel kernel, PixelFn pixel) {
    const std::ptrdiff_t dstStep = std::ptrdiff_t{f.width} * DstBytes + f.dstSkip;
    const std::ptrdiff_t srcStep = std::ptrdiff_t{f.width} * SrcBytes + f.srcSkip;
    std::uint8_t* d = f.dst;
    const std::uint8_t* s = f.src;
    for (int y = 0; y < f.height; ++y, d += dstStep, s += srcStep) {
        for (int x = kernel(d, s, f.width); x < f.width; ++x) pixel(d + x * DstBytes, s + x * SrcBytes);
    }
}

// A kernel that leaves the whole row to the per-pixel loop.
inline int NoRowKernel(std::uint8_t*, const std::uint8_t*, int) {
    return 0;
}

// Copies every visible row whole (the opaque blit without features).
void CopyVisibleRows(const BLITFRAME& f, int pixelBytes);

// Groups 5 to 8: the run-table path (runs set), with the features the case picks its leaf by.
void BlitByRunTable(const BLITFRAME& f, const MEMIMGBASE& src, BlendCase blendCase, LEAFFEATURES features);

// Groups 1 to 4, the plain path; each draws one case with the leaf the features pick.
void BlitXrgbFromPalette(const BLITFRAME& f, BlendCase blendCase, const LEAFFEATURES& features);
void BlitXrgbFromDirect(const BLITFRAME& f, BlendCase blendCase, const LEAFFEATURES& features);
void BlitRgb565FromPalette(const BLITFRAME& f, BlendCase blendCase, const LEAFFEATURES& features);
void BlitRgb565FromDirect(const BLITFRAME& f, BlendCase blendCase, const LEAFFEATURES& features);

}  // namespace vorna
