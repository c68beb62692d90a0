// The source pixels a destination row shows are gathered into a row of their own, through column offsets
// worked out once per call, and kept while the next destination row shows the same source row; the
// gathered row is then drawn as a plain blit draws a row: a vector kernel for the leading whole vectors,
// the leaf's per-pixel operation for the rest. The stepping is WalkStretched's, so every destination
// pixel shows the same source pixel as in the per-pixel leaves.
#include "softrender/stretch_rows.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "softrender/avx2_rows.h"
#include "softrender/pixel_access.h"
#include "softrender/rgb565_pixel_ops.h"
#include "softrender/row_kernel_level.h"
#include "softrender/sse2_rows.h"
#include "softrender/xrgb_blend.h"
#include "softrender/xrgb_pixel_ops.h"

namespace vorna {

namespace {

using ColumnOffsets = std::array<std::int32_t, kMaxGatheredRow>;

// How many source pixels from a row's first one each destination column shows, in the drawing direction.
void FindColumnOffsets(const STRETCHFRAME& f, ColumnOffsets& offsets) {
    // Uses the same split as WalkStretched, so column x gets the source offset floor(x' * 65536 /
    // ratio), with x' counted from the unclipped edge. Example, ratio 0x18000 and no clipping:
    // whole 0, remainder 0x10000, counter starts at 0x18000, and the offsets come out 0, 0, 1, 2,
    // 2, 3. Those are floor(d / 1.5) for d = 0..5.
    const STRETCHSTEP step = SplitStretchUnit(f.ratioX);
    std::int64_t at = 0;
    std::int64_t counter = f.columnCounterStart;
    for (int x = 0; x < f.width; ++x) {
        // The offset is stored before stepping, so column 0 always reads offset 0, which is the
        // row's first shown source pixel.
        offsets[x] = static_cast<std::int32_t>(at);
        at += step.whole;
        counter -= step.remainder;
        if (counter <= 0) {
            counter += f.ratioX;
            ++at;
        }
    }
}

// Packs the width source pixels that one destination row shows into a contiguous run. Pixel x is
// read from srcRow + offsets[x] * columnStep, so a negative (mirrored) step walks the source row
// backward while the packed run stays in drawing order.
template <int Bytes>
void Gather(std::uint8_t* to, const std::uint8_t* srcRow, std::ptrdiff_t columnStep,
            const ColumnOffsets& offsets, int width) {
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* from = srcRow + offsets[x] * columnStep;
        if constexpr (Bytes == 4) {
            Store32(to + 4 * x, Load32(from));
        } else {
            Store16(to + 2 * x, Load16(from));
        }
    }
}

// Calls row(destination row, source row, blend-graph row, repeated) for every visible row, stepping the
// source rows as WalkStretched does; repeated when the row shows the same source row as the one above.
template <class RowFn>
void WalkStretchedRows(const STRETCHFRAME& f, RowFn row) {
    // Duplicates WalkStretched's row stepping, so with rowCounterStart from MeasureAxis each
    // visible row shows the same source row as in the per-pixel leaves.
    const STRETCHSTEP step = SplitStretchUnit(f.ratioY);
    std::uint8_t* dstRow = f.dst;
    const std::uint8_t* srcRow = f.src;
    const std::uint8_t* graphRow = f.graph;
    std::int64_t rowCounter = f.rowCounterStart;
    bool repeated = false;
    for (int y = 0;;) {
        // repeated starts false, so the first visible row is always gathered or drawn from its
        // source.
        row(dstRow, srcRow, graphRow, repeated);
        if (++y == f.height) break;
        dstRow += f.dstPitch;
        std::int64_t rowSteps = step.whole;
        rowCounter -= step.remainder;
        if (rowCounter <= 0) {
            rowCounter += f.ratioY;
            ++rowSteps;
        }
        srcRow += f.srcRowStep * rowSteps;
        // Without a blend graph graphRow is null and is left unmoved.
        if (graphRow != nullptr) graphRow += f.graphRowStep * rowSteps;
        // No source step happens only when whole is 0 (ratioY above 65536, an enlarging axis) and
        // the counter stayed positive.
        repeated = rowSteps == 0;
    }
}

// The copy: gathered straight into the destination, a repeated row copied from the one above.
template <int Bytes>
void RunCopy(const STRETCHFRAME& f, const ColumnOffsets& offsets) {
    const std::size_t rowBytes = static_cast<std::size_t>(f.width) * Bytes;
    const std::ptrdiff_t pitch = f.dstPitch;
    WalkStretchedRows(f, [&](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t*, bool repeated) {
        if (repeated) {
            // The copy does not read the destination, so the finished row above holds exactly what
            // gathering the same source row again would write.
            std::memcpy(d, d - pitch, rowBytes);
        } else {
            Gather<Bytes>(d, s, f.srcColumnStep, offsets, f.width);
        }
    });
}

// Every other leaf: kernel(d, gathered, n) draws the leading whole vectors, pixel(d, gathered) the rest.
template <int Bytes, class Kernel, class PixelFn>
void RunGathered(const STRETCHFRAME& f, const ColumnOffsets& offsets, Kernel kernel, PixelFn pixel) {
    // Fits because RunStretchedRows turns away rows wider than kMaxGatheredRow. The buffer lives
    // across rows: a repeated row reuses the previous gather. The destination cannot be copied
    // here, because these results depend on it.
    alignas(16) std::array<std::uint8_t, kMaxGatheredRow * Bytes> gathered;
    const int width = f.width;
    WalkStretchedRows(f, [&](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t*, bool repeated) {
        if (!repeated) Gather<Bytes>(gathered.data(), s, f.srcColumnStep, offsets, width);
        // The kernel returns how many leading pixels it drew, and the per-pixel form finishes from
        // there. Example: XRGB width 7 with the 4-pixel SSE2 step draws 4, then pixels 4..6 one by
        // one.
        for (int x = kernel(d, gathered.data(), width); x < width; ++x) {
            pixel(d + x * Bytes, gathered.data() + x * Bytes);
        }
    });
}

// The alpha and inverted-source blends weighed by the blend graph on XRGB8888: per pixel the weight
// ramp[graph byte] * p (0 for a transparent pixel, which keeps the destination), the source word
// inverted for the inverted-source case, both gathered with the row.
template <bool Transparency>
void RunGraphXrgb(const STRETCHFRAME& f, const ColumnOffsets& offsets, BlendCase blendCase) {
    // Both arrays keep their contents for a repeated row. That is valid because the graph row
    // steps together with the source row, so a repeated row reads the same graph bytes.
    alignas(16) std::array<std::uint32_t, kMaxGatheredRow> words;
    alignas(16) std::array<std::uint32_t, kMaxGatheredRow> weights;
    const std::uint32_t flip = blendCase == CASE_INVERT ? xrgb::kColorMask : 0;
    const std::uint32_t key = f.key;
    const std::uint32_t p = f.pixel.param;
    const std::uint8_t* ramp = f.pixel.ramp;
    const int width = f.width;
    // Checked once per call rather than per row.
    const bool wide = WideRowKernels();
    WalkStretchedRows(f, [&](std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* g, bool repeated) {
        if (!repeated) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t word = Load32(s + offsets[x] * f.srcColumnStep);
                const bool drawn = !Transparency || word != key;
                // The key is compared with the unflipped word, so transparency tests the source
                // colour itself, as in the per-pixel leaves.
                words[x] = word ^ flip;
                // The graph byte is read at the same column offset in its own step, so it follows
                // the source pixel under mirroring. A transparent pixel gets weight 0 instead of a
                // branch, and the kernels keep the destination for 0.
                weights[x] = drawn ? ramp[g[offsets[x] * f.graphColumnStep]] * p : 0;
            }
        }
        const auto* gathered = reinterpret_cast<const std::uint8_t*>(words.data());
        // The AVX2 kernel draws what it can and SSE2 continues at the pixel where it stopped. Both
        // return counts, so the scalar loop starts wherever the vectors ended.
        int x = wide ? avx2::WeightedBlendRowXrgb(d, gathered, weights.data(), width) : 0;
        x += sse2::WeightedBlendRowXrgb(d + 4 * x, gathered + 4 * x, weights.data() + x, width - x);
        for (; x < width; ++x) {
            Store32(d + 4 * x, xrgb::BlendWordByShift<16>(Load32(d + 4 * x), words[x], weights[x]));
        }
    });
}

// Returns false for cases it has no row form for, which leaves them to the per-pixel leaf groups.
template <bool Transparency>
bool RunXrgb(const STRETCHFRAME& f, const ColumnOffsets& offsets, BlendCase blendCase) {
    const std::uint32_t key = f.key;
    const std::uint32_t p = f.pixel.param;
    const auto drawn = [key](std::uint32_t s) { return !Transparency || s != key; };
    if (blendCase == CASE_OPAQUE) {
        RunGathered<4>(
            f, offsets,
            [key](std::uint8_t* d, const std::uint8_t* s, int n) {
                // Reached only with transparency on, because the opaque case without it takes
                // RunCopy first. The key test therefore applies in both forms.
                return sse2::KeyCopyRowXrgb(d, s, n, key);
            },
            [drawn](std::uint8_t* d, const std::uint8_t* s) {
                if (drawn(Load32(s))) Store32(d, Load32(s));
            });
    } else if (blendCase == CASE_ALPHA || blendCase == CASE_INVERT) {
        const std::uint32_t flip = blendCase == CASE_INVERT ? xrgb::kColorMask : 0;
        RunGathered<4>(
            f, offsets,
            [p, flip, key](std::uint8_t* d, const std::uint8_t* s, int n) {
                return sse2::BlendRowXrgb<Transparency>(d, s, n, p, flip, key);
            },
            [drawn, p, flip](std::uint8_t* d, const std::uint8_t* s) {
                // The same per-channel operation the vector kernel does: BlendByShift of the
                // destination and the flipped source at weight p.
                if (drawn(Load32(s))) Store32(d, xrgb::BlendWordByShift<8>(Load32(d), Load32(s) ^ flip, p));
            });
    } else if (blendCase == CASE_ADD) {
        const std::int32_t* scaleRow = f.pixel.scaleRow;
        RunGathered<4>(
            f, offsets,
            [p, key](std::uint8_t* d, const std::uint8_t* s, int n) {
                return sse2::AddScaledRowXrgb<Transparency>(d, s, n, p, key);
            },
            [drawn, scaleRow](std::uint8_t* d, const std::uint8_t* s) {
                const std::uint32_t x = Load32(s);
                if (!drawn(x)) return;
                // scaleRow maps a channel byte to its value scaled by p / 255. Only channels 0..2
                // are packed, so the added fourth byte matches the kernel's 0.
                const auto scale = [&](int i) {
                    return static_cast<std::uint32_t>(scaleRow[xrgb::Channel(x, i)]);
                };
                Store32(d, xrgb::AddPacked(Load32(d), xrgb::PackChannels(scale(0), scale(1), scale(2))));
            });
    } else if (blendCase == CASE_MULTIPLY_FADE) {
        const PIXELPARAMS pp = f.pixel;
        RunGathered<4>(
            f, offsets,
            [p, key, wide = WideRowKernels()](std::uint8_t* d, const std::uint8_t* s, int n) {
                const int x = wide ? avx2::MultiplyFadeRowXrgb<Transparency>(d, s, n, p, key) : 0;
                return x + sse2::MultiplyFadeRowXrgb<Transparency>(d + 4 * x, s + 4 * x, n - x, p, key);
            },
            [drawn, pp](std::uint8_t* d, const std::uint8_t* s) {
                if (drawn(Load32(s))) {
                    Store32(d, xrgb::Blend<CASE_MULTIPLY_FADE, false, false, false>(pp, Load32(d), Load32(s),
                                                                                    0, 0));
                }
            });
    } else {
        return false;
    }
    return true;
}

template <bool Transparency>
bool RunRgb565(const STRETCHFRAME& f, const ColumnOffsets& offsets, BlendCase blendCase) {
    const std::uint32_t key = f.key;
    const std::uint32_t p = f.pixel.param;
    const auto drawn = [key](std::uint32_t s) { return !Transparency || s != key; };
    if (blendCase == CASE_OPAQUE) {
        RunGathered<2>(
            f, offsets,
            [key](std::uint8_t* d, const std::uint8_t* s, int n) {
                return sse2::KeyCopyRow565(d, s, n, key);
            },
            [drawn](std::uint8_t* d, const std::uint8_t* s) {
                if (drawn(Load16(s))) Store16(d, Load16(s));
            });
    } else if (blendCase == CASE_ALPHA || blendCase == CASE_INVERT) {
        const std::uint32_t flip = blendCase == CASE_INVERT ? rgb565::kWhite : 0;
        const std::int32_t* diffRow = f.pixel.diffRow;
        RunGathered<2>(
            f, offsets,
            [p, flip, key, wide = WideRowKernels()](std::uint8_t* d, const std::uint8_t* s, int n) {
                // The vector form takes p while the scalar form uses diffRow. Both are
                // BlendByDelta565 at parameter p, so the leading vectors and the tail agree.
                const int x = wide ? avx2::DeltaRow565<Transparency>(d, s, n, p, flip, key) : 0;
                return x + sse2::DeltaRow565<Transparency>(d + 2 * x, s + 2 * x, n - x, p, flip, key);
            },
            [drawn, flip, diffRow](std::uint8_t* d, const std::uint8_t* s) {
                if (drawn(Load16(s)))
                    Store16(d, rgb565::BlendByDelta565(Load16(d), Load16(s) ^ flip, diffRow));
            });
    } else if (blendCase == CASE_ADD) {
        const std::int32_t* scaleRow = f.pixel.scaleRow;
        RunGathered<2>(
            f, offsets,
            [p, key](std::uint8_t* d, const std::uint8_t* s, int n) {
                return sse2::AddScaledRow565<Transparency>(d, s, n, p, key);
            },
            [drawn, scaleRow](std::uint8_t* d, const std::uint8_t* s) {
                if (drawn(Load16(s))) {
                    Store16(d, rgb565::AddPacked565(Load16(d),
                                                    rgb565::ScaleForAdd565<0>(Load16(s), 1, scaleRow)));
                }
            });
    } else {
        return false;
    }
    return true;
}

// Must cover only what RunGraphXrgb, RunCopy, RunXrgb and RunRgb565 draw. A graph has a row form
// only for XRGB alpha and inverted source. Without a graph, every case has one except multiply
// fade on RGB565.
bool HasRowForm(bool xrgb, BlendCase blendCase, bool blendGraph) {
    const bool weighed = blendCase == CASE_ALPHA || blendCase == CASE_INVERT;
    if (blendGraph) return xrgb && weighed;
    return blendCase == CASE_OPAQUE || weighed || blendCase == CASE_ADD ||
           (xrgb && blendCase == CASE_MULTIPLY_FADE);
}

}  // namespace

bool RunStretchedRows(const STRETCHFRAME& f, const MEMIMGBASE& src, BlendCase blendCase,
                      const LEAFFEATURES& features) {
    // Palette and alpha sources and brightening stay with the per-pixel leaves. A row wider than
    // kMaxGatheredRow would overrun the offset and gather arrays.
    if (src.hasPalette || features.sourceAlpha || features.bright || f.width > kMaxGatheredRow) return false;
    const bool xrgb = src.format == MEMIMG_XRGB8888;
    if (!HasRowForm(xrgb, blendCase, features.blendGraph)) return false;
    ColumnOffsets offsets;
    // Every row starts at the same column phase, so one set of offsets serves all rows.
    FindColumnOffsets(f, offsets);
    if (features.blendGraph) {
        features.transparency ? RunGraphXrgb<true>(f, offsets, blendCase)
                              : RunGraphXrgb<false>(f, offsets, blendCase);
        return true;
    }
    // Only the copy without transparency ignores the destination. With a key, untouched pixels
    // must keep the destination, so that case goes through RunXrgb or RunRgb565.
    if (blendCase == CASE_OPAQUE && !features.transparency) {
        xrgb ? RunCopy<4>(f, offsets) : RunCopy<2>(f, offsets);
        return true;
    }
    if (xrgb)
        return features.transparency ? RunXrgb<true>(f, offsets, blendCase)
                                     : RunXrgb<false>(f, offsets, blendCase);
    return features.transparency ? RunRgb565<true>(f, offsets, blendCase)
                                 : RunRgb565<false>(f, offsets, blendCase);
}

}  // namespace vorna
