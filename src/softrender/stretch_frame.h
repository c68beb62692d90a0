// The per-call state of one StretchBlendBlitMemImg call, prepared once by its frame, and the stepping
// every stretched leaf shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "softrender/blend_case.h"
#include "softrender/blit_frame.h"
#include "softrender/memimg/memimg.h"
#include "softrender/pixel_params.h"

namespace vorna {

inline constexpr std::int64_t kStretchUnit = 0x10000;  // one destination pixel in 16.16

struct STRETCHFRAME {
    std::uint8_t* dst;  // first visible destination pixel
    std::ptrdiff_t dstPitch;
    int width;  // visible destination pixels per row
    int height;
    const std::uint8_t* src;       // the source pixel that the first visible destination pixel shows
    std::ptrdiff_t srcColumnStep;  // one source pixel in the drawing direction (negative when mirrored)
    std::ptrdiff_t srcRowStep;
    const std::uint8_t* graph;  // the blend-graph byte under that source pixel, null without a graph
    std::ptrdiff_t graphColumnStep;
    std::ptrdiff_t graphRowStep;
    // Destination size of one source pixel and the counters' start values, 16.16. Counted in 64 bits, so
    // sizes beyond the 16-bit halves neither wrap nor reach past the source.
    std::int64_t ratioX;
    std::int64_t ratioY;
    std::int64_t columnCounterStart;
    std::int64_t rowCounterStart;
    std::uint32_t key;    // transparent colour or index, compared with the widened pixel
    const void* palette;  // first palette table of a palette source
    bool mmx;             // chooses the byte-saturating 32-bit subtract at full strength
    PIXELPARAMS pixel;
};

// One destination pixel's worth of source steps: 65536 = whole x ratio + remainder. Subtracting 65536
// from a counter in (0, ratio] and then adding ratio while it is 0 or below takes exactly `whole`
// steps, and one more when the counter minus the remainder is 0 or below.
struct STRETCHSTEP {
    std::int64_t whole;
    std::int64_t remainder;
};

inline STRETCHSTEP SplitStretchUnit(std::int64_t ratio) {
    return STRETCHSTEP{kStretchUnit / ratio, kStretchUnit % ratio};
}

// Runs pixel(destination, source, blend-graph byte) over the visible rectangle. The source advances
// while its counter is 0 or below, so destination pixel d from the unclipped edge shows source pixel
// floor(d * 65536 / ratio) on both axes. Pointers move only toward pixels that are drawn. With
// CopyRepeatedRows (leaves whose result does not depend on the destination) a row that shows the same
// source row as the one above is copied from it.
template <int DstBytes, bool BlendGraph, bool CopyRepeatedRows, class PixelFn>
inline void WalkStretched(const STRETCHFRAME& f, PixelFn pixel) {
    // Locals, not the frame's fields: the pixel stores may alias any byte, which would force a reload.
    const int width = f.width;
    const int height = f.height;
    const std::ptrdiff_t dstPitch = f.dstPitch;
    const std::ptrdiff_t srcColumnStep = f.srcColumnStep;
    const std::ptrdiff_t srcRowStep = f.srcRowStep;
    const std::ptrdiff_t graphColumnStep = f.graphColumnStep;
    const std::ptrdiff_t graphRowStep = f.graphRowStep;
    const std::int64_t ratioX = f.ratioX;
    const std::int64_t ratioY = f.ratioY;
    const STRETCHSTEP columnStep = SplitStretchUnit(ratioX);
    const STRETCHSTEP rowStep = SplitStretchUnit(ratioY);
    const std::ptrdiff_t srcWholeColumns = srcColumnStep * columnStep.whole;
    const std::ptrdiff_t graphWholeColumns = graphColumnStep * columnStep.whole;
    const std::int64_t columnCounterStart = f.columnCounterStart;
    std::uint8_t* dstRow = f.dst;
    const std::uint8_t* srcRow = f.src;
    const std::uint8_t* graphRow = f.graph;
    std::int64_t rowCounter = f.rowCounterStart;
    bool repeatedRow = false;
    for (int y = 0;;) {
        if (CopyRepeatedRows && repeatedRow) {
            std::memcpy(dstRow, dstRow - dstPitch, static_cast<std::size_t>(width) * DstBytes);
        } else {
            std::uint8_t* d = dstRow;
            const std::uint8_t* s = srcRow;
            const std::uint8_t* g = graphRow;
            std::int64_t counter = columnCounterStart;
            for (int x = 0;;) {
                pixel(d, s, g);
                if (++x == width) break;
                d += DstBytes;
                s += srcWholeColumns;
                if constexpr (BlendGraph) g += graphWholeColumns;
                counter -= columnStep.remainder;
                if (counter <= 0) {
                    counter += ratioX;
                    s += srcColumnStep;
                    if constexpr (BlendGraph) g += graphColumnStep;
                }
            }
        }
        if (++y == height) break;
        dstRow += dstPitch;
        std::int64_t rowSteps = rowStep.whole;
        rowCounter -= rowStep.remainder;
        if (rowCounter <= 0) {
            rowCounter += ratioY;
            ++rowSteps;
        }
        srcRow += srcRowStep * rowSteps;
        if constexpr (BlendGraph) graphRow += graphRowStep * rowSteps;
        repeatedRow = rowSteps == 0;
    }
}

// The four groups (destination format x palette or direct source); each draws one case with the leaf
// the features pick.
void StretchGroup(const STRETCHFRAME& f, const MEMIMGBASE& src, BlendCase blendCase,
                  const LEAFFEATURES& features);

}  // namespace vorna
