// Row kernels against the per-pixel operations they stand for, over row lengths around the vector widths,
// with and without the key: the saturating 32-bit add and subtract, the scaled adds of both formats, the
// multiply fade (over every pair of channel bytes and every parameter), the source-alpha copy, the
// blend-graph weighted blend and the textured blend-graph span against their pixel operations, and the
// AVX2 rows (the span's wide gather among them) against their SSE2 twins (themselves held to the
// reference model by the differential test) for every parameter the tables treat apart and both flips, on
// processors with AVX2 only, the only ones that run the wider forms.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "softrender/avx2_rows.h"
#include "softrender/memimg/lookup_tables.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/rgb565_pixel_ops.h"
#include "softrender/row_kernel_level.h"
#include "softrender/source_pixels.h"
#include "softrender/sse2_rows.h"
#include "softrender/textured_spans.h"
#include "softrender/xrgb_blend.h"
#include "softrender/xrgb_pixel_ops.h"

namespace {

// Key colour handed to every RGB565 kernel; RandomRow also plants it among the source pixels, so
// the key forms meet it.
constexpr std::uint32_t kKey = 0xF81F;
// Key word for the XRGB8888 kernels; RandomWords and ChannelPairRows place it in source rows, so
// the key forms skip some pixels.
constexpr std::uint32_t kKeyXrgb = 0x00FF00FF;
// Parameters swept by the delta, scaled-add and graph-span checks: both ends and the values around
// 128.
constexpr std::uint32_t kParams[] = {0, 1, 127, 128, 129, 200, 254, 255};
// Flip values handed to DeltaRow565, one of them zero and one with all sixteen bits set.
constexpr std::uint32_t kFlips[] = {0, 0xFFFF};
// Row lengths around the vector steps of 4, 8 and 16 pixels. Each non-multiple leaves a tail the
// kernel must not draw. For example, 17 with a 16-pixel step draws 16 pixels and leaves 1.
constexpr int kCounts[] = {0, 7, 15, 16, 17, 33, 64, 101};

// Random colours with every channel's ends and some key pixels among them.
std::vector<std::uint16_t> RandomRow(std::mt19937& rng, int count) {
    // Together these make about a quarter of the pixels, chosen equally.
    constexpr std::uint16_t kEnds[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, kKey};
    // One element past count, so a store beyond the row changes a pixel that the whole-vector
    // comparisons also check.
    std::vector<std::uint16_t> row(static_cast<std::size_t>(count) + 1);
    for (auto& pixel : row) {
        // The first rng() picks end or random with odds 1 in 4, and a second call picks which end.
        // The evaluation order of these calls fixes each seed's sequence.
        pixel = rng() % 4 == 0 ? kEnds[rng() % std::size(kEnds)] : static_cast<std::uint16_t>(rng());
    }
    return row;
}

// Runs the AVX2 and SSE2 DeltaRow565 over the same rows for each parameter, flip and length. Both
// outputs start as the same copy, and only the stored bytes are compared.
template <bool Transparency>
void ExpectSameDeltaRows(std::mt19937& rng) {
    for (const std::uint32_t p : kParams) {
        for (const std::uint32_t flip : kFlips) {
            for (const int count : kCounts) {
                const std::vector<std::uint16_t> source = RandomRow(rng, count);
                std::vector<std::uint16_t> narrow = RandomRow(rng, count);
                std::vector<std::uint16_t> wide = narrow;
                auto* const narrowBytes = reinterpret_cast<std::uint8_t*>(narrow.data());
                auto* const wideBytes = reinterpret_cast<std::uint8_t*>(wide.data());
                const auto* const sourceBytes = reinterpret_cast<const std::uint8_t*>(source.data());
                // The wide kernel gets the whole count and returns the pixels it drew. The narrow
                // one is given just that many, so both cover the same span. Example: for count 33,
                // both draw 32 pixels, and pixel 32 and the extra element stay as copied.
                const int wideDone =
                    vorna::avx2::DeltaRow565<Transparency>(wideBytes, sourceBytes, count, p, flip, kKey);
                const int narrowDone =
                    vorna::sse2::DeltaRow565<Transparency>(narrowBytes, sourceBytes, wideDone, p, flip, kKey);
                ASSERT_EQ(wideDone, count / 16 * 16);
                // Because wideDone is a multiple of 16, this holds only if the SSE2 form drew
                // every pixel it was given.
                ASSERT_EQ(narrowDone, wideDone / 8 * 8);
                EXPECT_EQ(wide, narrow) << "p " << p << ", flip " << flip << ", count " << count
                                        << ", transparency " << Transparency;
            }
        }
    }
}

// Random words with every byte's ends, some key words among them.
std::vector<std::uint32_t> RandomWords(std::mt19937& rng, int count) {
    constexpr std::uint32_t kEnds[] = {0x00000000, 0xFFFFFFFF, 0x80808080, 0x7F7F7F7F, 0x01FF00FE, kKeyXrgb};
    std::vector<std::uint32_t> row(static_cast<std::size_t>(count) + 1);
    for (auto& word : row) word = rng() % 4 == 0 ? kEnds[rng() % std::size(kEnds)] : rng();
    return row;
}

using SaturatedRow = int (*)(std::uint8_t*, const std::uint8_t*, int, std::uint32_t);
using WordOp = std::uint32_t (*)(std::uint32_t, std::uint32_t);

// Each row kernel is held to its per-word operation. With the key, key source words must leave the
// destination word unchanged.
TEST(RowKernels, SaturatedXrgbRowsMatchTheWordOperations) {
    const struct {
        const char* name;
        SaturatedRow row;
        WordOp word;
        bool transparency;
    } kernels[] = {
        {"add", vorna::sse2::AddSaturatedRowXrgb<false>, vorna::xrgb::AddBytesSaturated, false},
        {"add with key", vorna::sse2::AddSaturatedRowXrgb<true>, vorna::xrgb::AddBytesSaturated, true},
        {"subtract", vorna::sse2::SubtractSaturatedRowXrgb<false>, vorna::xrgb::SubtractBytesSaturated,
         false},
        {"subtract with key", vorna::sse2::SubtractSaturatedRowXrgb<true>,
         vorna::xrgb::SubtractBytesSaturated, true},
    };
    // A fixed seed keeps the rows, and so any failure, the same on every run.
    std::mt19937 rng(23);
    for (const auto& kernel : kernels) {
        for (const int count : kCounts) {
            const std::vector<std::uint32_t> source = RandomWords(rng, count);
            std::vector<std::uint32_t> drawn = RandomWords(rng, count);
            std::vector<std::uint32_t> expected = drawn;
            // The SSE2 XRGB8888 kernels step by four words, so they draw count rounded down to 4.
            const int done =
                kernel.row(reinterpret_cast<std::uint8_t*>(drawn.data()),
                           reinterpret_cast<const std::uint8_t*>(source.data()), count, kKeyXrgb);
            ASSERT_EQ(done, count / 4 * 4);
            // Only the drawn words get the word operation. From done on, expected keeps the
            // original words, so a kernel that touched its tail fails. Example: for count 7, words
            // 4 to 7 must be unchanged.
            for (int x = 0; x < done; ++x) {
                if (!kernel.transparency || source[x] != kKeyXrgb)
                    expected[x] = kernel.word(expected[x], source[x]);
            }
            EXPECT_EQ(drawn, expected) << kernel.name << ", count " << count;
        }
    }
}

// Sprite-like alpha: runs of clear and of opaque pixels longer and shorter than a vector, and edges of
// partial alpha.
std::vector<std::uint32_t> SpriteWords(std::mt19937& rng, int count) {
    // Alpha holds across words until a one-in-five redraw, giving runs of equal alpha. A row
    // starts clear until the first redraw.
    std::vector<std::uint32_t> row(static_cast<std::size_t>(count) + 1);
    std::uint32_t alpha = 0;
    for (auto& word : row) {
        if (rng() % 5 == 0) {
            // Of the redraws, one in four gives clear and one in two gives opaque. The rest give a
            // random byte, which may itself land on 0 or 255.
            const std::array<std::uint32_t, 4> choices{0, 255, 255, static_cast<std::uint32_t>(rng() & 0xFF)};
            alpha = choices[rng() % choices.size()];
        }
        // Alpha sits in the top byte and the low 24 bits are random colour.
        word = alpha << 24 | (rng() & 0xFFFFFF);
    }
    return row;
}

// The SSE2 alpha-copy row is checked pixel by pixel against DrawPixel with the template arguments
// shown, over sprite-like sources.
TEST(RowKernels, AlphaCopyXrgbRowMatchesTheAlphaCopyPixel) {
    std::mt19937 rng(29);
    // Zero-initialised parameters; the reference call reads nothing else from the test.
    const vorna::PIXELPARAMS params{};
    for (int round = 0; round < 8; ++round) {
        for (const int count : kCounts) {
            const std::vector<std::uint32_t> source = SpriteWords(rng, count);
            std::vector<std::uint32_t> drawn = RandomWords(rng, count);
            std::vector<std::uint32_t> expected = drawn;
            const int done =
                vorna::sse2::AlphaCopyRowXrgb(reinterpret_cast<std::uint8_t*>(drawn.data()),
                                              reinterpret_cast<const std::uint8_t*>(source.data()), count);
            ASSERT_EQ(done, count / 4 * 4);
            for (int x = 0; x < done; ++x) {
                vorna::xrgb::DrawPixel<vorna::CASE_OPAQUE, false, false, true, true>(params, &expected[x],
                                                                                     source[x], 0);
            }
            EXPECT_EQ(drawn, expected) << "count " << count;
        }
    }
}

// Weights of the blend-graph blend: the ends 0 and 255 * 255, and products of a ramp byte and a parameter.
std::vector<std::uint32_t> RandomWeights(std::mt19937& rng, int count) {
    // One in eight weights is 0 and one in eight is 65025. The rest are a product of two random
    // bytes, so they lie in 0..65025.
    std::vector<std::uint32_t> weights(static_cast<std::size_t>(count) + 1);
    for (auto& weight : weights) {
        const std::uint32_t pick = rng() % 8;
        weight = pick == 0 ? 0 : pick == 1 ? 255 * 255 : (rng() & 0xFF) * (rng() & 0xFF);
    }
    return weights;
}

// The SSE2 weighted blend is checked against BlendWordByShift<16>. The AVX2 form is then held to
// the same expected row where the processor has AVX2.
TEST(RowKernels, WeightedXrgbRowsMatchTheWordBlend) {
    std::mt19937 rng(31);
    for (int round = 0; round < 8; ++round) {
        for (const int count : kCounts) {
            const std::vector<std::uint32_t> source = RandomWords(rng, count);
            const std::vector<std::uint32_t> weights = RandomWeights(rng, count);
            std::vector<std::uint32_t> narrow = RandomWords(rng, count);
            std::vector<std::uint32_t> expected = narrow;
            std::vector<std::uint32_t> wide = narrow;
            const auto* sourceBytes = reinterpret_cast<const std::uint8_t*>(source.data());
            const int done = vorna::sse2::WeightedBlendRowXrgb(reinterpret_cast<std::uint8_t*>(narrow.data()),
                                                               sourceBytes, weights.data(), count);
            ASSERT_EQ(done, count / 4 * 4);
            for (int x = 0; x < done; ++x) {
                expected[x] = vorna::xrgb::BlendWordByShift<16>(expected[x], source[x], weights[x]);
            }
            EXPECT_EQ(narrow, expected) << "count " << count;
            // The AVX2 row runs only where WideRowKernels() reports it, so the SSE2 check still
            // runs on other processors.
            if (!vorna::WideRowKernels()) continue;
            const int wideDone = vorna::avx2::WeightedBlendRowXrgb(
                reinterpret_cast<std::uint8_t*>(wide.data()), sourceBytes, weights.data(), count);
            ASSERT_EQ(wideDone, count / 8 * 8);
            // The AVX2 form steps by 8, so it may stop before the SSE2 form. Pixels it left that
            // SSE2 drew are copied from expected. Example: for count 15, the SSE2 form draws 12
            // and AVX2 draws 8, so pixels 8 to 11 are copied, while 12 on must be untouched in
            // both.
            for (int x = wideDone; x < done; ++x) wide[x] = expected[x];
            EXPECT_EQ(wide, expected) << "AVX2, count " << count;
        }
    }
}

// Every pair of destination and source bytes once, three pairs to a pixel (one per channel), with random
// fourth bytes and some key words, for the multiply fade's row kernels.
struct ChannelPairRows {
    // Every destination byte against every source byte: 256 × 256 pairs.
    static constexpr int kPairs = 256 * 256;
    static constexpr int kChannels = 3;
    // Past the pairs, a tail shorter than any vector, which the kernels must leave alone.
    static constexpr int kCount = (kPairs + kChannels - 1) / kChannels + 5;
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> dest;

    explicit ChannelPairRows(std::mt19937& rng) : source(kCount), dest(kCount) {
        for (int x = 0; x < kCount; ++x) {
            // The fourth bytes are random and kept outside the channel pairs.
            std::uint32_t d = rng() & 0xFF000000;
            std::uint32_t s = rng() & 0xFF000000;
            for (int c = 0; c < kChannels; ++c) {
                // Pair index 3x + c, wrapped at 65536. Its high byte goes into the destination
                // channel and its low byte into the source. Example: x = 100, c = 1 gives pair 301
                // = 0x012D, so the destination gets 0x01 and the source 0x2D.
                const std::uint32_t pair = static_cast<std::uint32_t>(kChannels * x + c) % kPairs;
                d |= (pair >> 8) << (8 * c);
                s |= (pair & 0xFF) << (8 * c);
            }
            dest[x] = d;
            // One source word in sixteen becomes the key, whatever pairs it carried.
            source[x] = rng() % 16 == 0 ? kKeyXrgb : s;
        }
    }
};

using MultiplyFadeRow = int (*)(std::uint8_t*, const std::uint8_t*, int, std::uint32_t, std::uint32_t);

// Draws the pairs with a multiply-fade row kernel: the pixels it drew must be the per-pixel blend's
// (`faded`) or, for key words with Transparency, the destination's; the rest of the row untouched.
template <bool Transparency>
void ExpectMultiplyFadeRowMatches(const char* form, MultiplyFadeRow row, int step,
                                  const ChannelPairRows& rows, const std::vector<std::uint32_t>& faded,
                                  std::uint32_t p) {
    // A fresh copy per call, so each kernel run starts from the same destination.
    std::vector<std::uint32_t> drawn = rows.dest;
    const int done =
        row(reinterpret_cast<std::uint8_t*>(drawn.data()),
            reinterpret_cast<const std::uint8_t*>(rows.source.data()), ChannelPairRows::kCount, p, kKeyXrgb);
    // The kernel must report whole vectors of its step and nothing more.
    ASSERT_EQ(done, ChannelPairRows::kCount / step * step) << form;
    int wrong = 0;
    int first = 0;
    // Scanning from the end leaves first at the lowest wrong pixel, which is the one reported.
    for (int x = ChannelPairRows::kCount - 1; x >= 0; --x) {
        // A pixel must keep its destination value if it is past the drawn part, or if it is a key
        // source word in the key form.
        const bool kept = x >= done || (Transparency && rows.source[x] == kKeyXrgb);
        if (drawn[x] == (kept ? rows.dest[x] : faded[x])) continue;
        ++wrong;
        first = x;
    }
    EXPECT_EQ(wrong, 0) << form << ", p " << p << ", transparency " << Transparency << ": first at pixel "
                        << first << ", destination 0x" << std::hex << rows.dest[first] << " source 0x"
                        << rows.source[first] << " gave 0x" << drawn[first] << ", the pixel 0x"
                        << faded[first];
}

// The four multiply-fade kernels are checked against xrgb::Blend for every parameter from 0 to
// kMaxBlendParam inclusive, each over all channel pairs.
TEST(RowKernels, MultiplyFadeRowsMatchThePixelForEveryChannelPairAndParameter) {
    std::mt19937 rng(43);
    const ChannelPairRows rows(rng);
    // Asked once, since the answer decides which forms run for every parameter.
    const bool wide = vorna::WideRowKernels();
    std::vector<std::uint32_t> faded(ChannelPairRows::kCount);
    for (std::uint32_t p = 0; p <= vorna::kMaxBlendParam; ++p) {
        vorna::PIXELPARAMS pp{};
        pp.param = p;
        for (int x = 0; x < ChannelPairRows::kCount; ++x) {
            // The per-pixel result is computed once per parameter and shared by all four kernel
            // runs.
            faded[x] = vorna::xrgb::Blend<vorna::CASE_MULTIPLY_FADE, false, false, false>(
                pp, rows.dest[x], rows.source[x], 0, 0);
        }
        ExpectMultiplyFadeRowMatches<false>("SSE2", vorna::sse2::MultiplyFadeRowXrgb<false>, 4, rows, faded,
                                            p);
        ExpectMultiplyFadeRowMatches<true>("SSE2", vorna::sse2::MultiplyFadeRowXrgb<true>, 4, rows, faded, p);
        if (wide) {
            ExpectMultiplyFadeRowMatches<false>("AVX2", vorna::avx2::MultiplyFadeRowXrgb<false>, 8, rows,
                                                faded, p);
            ExpectMultiplyFadeRowMatches<true>("AVX2", vorna::avx2::MultiplyFadeRowXrgb<true>, 8, rows, faded,
                                               p);
        }
        // One parameter's failures tell what the others would.
        if (HasFailure()) return;
    }
}

// The scaled add of the stretched blits: the source's channels scaled by p / 255 through the scale
// table, then added with the packed add and its carry quirks.
template <bool Transparency>
void ExpectScaledAddRowsMatch(std::mt19937& rng) {
    for (const std::uint32_t p : kParams) {
        // The scale-table row for p, indexed by channel byte. BuildMemImgTables must have run
        // before this read.
        const std::int32_t* scaleRow = vorna::SCALETABLE[p];
        for (const int count : kCounts) {
            const std::vector<std::uint32_t> words = RandomWords(rng, count);
            std::vector<std::uint32_t> drawnWords = RandomWords(rng, count);
            std::vector<std::uint32_t> expectedWords = drawnWords;
            const int wordsDone = vorna::sse2::AddScaledRowXrgb<Transparency>(
                reinterpret_cast<std::uint8_t*>(drawnWords.data()),
                reinterpret_cast<const std::uint8_t*>(words.data()), count, p, kKeyXrgb);
            ASSERT_EQ(wordsDone, count / 4 * 4);
            for (int x = 0; x < wordsDone; ++x) {
                if (Transparency && words[x] == kKeyXrgb) continue;
                // Looks up channel i of the source word in the scale row.
                const auto scale = [&](int i) {
                    return static_cast<std::uint32_t>(scaleRow[vorna::xrgb::Channel(words[x], i)]);
                };
                // The expected word is the destination plus the packed scaled channels, through
                // the same packed add the stretched blits use.
                expectedWords[x] = vorna::xrgb::AddPacked(
                    expectedWords[x], vorna::xrgb::PackChannels(scale(0), scale(1), scale(2)));
            }
            EXPECT_EQ(drawnWords, expectedWords) << "XRGB8888, p " << p << ", count " << count;

            const std::vector<std::uint16_t> colours = RandomRow(rng, count);
            std::vector<std::uint16_t> drawnColours = RandomRow(rng, count);
            std::vector<std::uint16_t> expectedColours = drawnColours;
            // The RGB565 form steps by 8 pixels, so for count 17 it draws 16.
            const int coloursDone = vorna::sse2::AddScaledRow565<Transparency>(
                reinterpret_cast<std::uint8_t*>(drawnColours.data()),
                reinterpret_cast<const std::uint8_t*>(colours.data()), count, p, kKey);
            ASSERT_EQ(coloursDone, count / 8 * 8);
            for (int x = 0; x < coloursDone; ++x) {
                if (Transparency && colours[x] == kKey) continue;
                // Key source colours were skipped above, so only drawn non-key pixels get the
                // packed add.
                expectedColours[x] = static_cast<std::uint16_t>(vorna::rgb565::AddPacked565(
                    expectedColours[x], vorna::rgb565::ScaleForAdd565<0>(colours[x], 1, scaleRow)));
            }
            EXPECT_EQ(drawnColours, expectedColours) << "RGB565, p " << p << ", count " << count;
        }
    }
}

TEST(RowKernels, ScaledAddRowsMatchThePackedAdd) {
    // Run first, because ExpectScaledAddRowsMatch reads SCALETABLE rows.
    vorna::BuildMemImgTables();
    std::mt19937 rng(37);
    ExpectScaledAddRowsMatch<false>(rng);
    ExpectScaledAddRowsMatch<true>(rng);
}

// A textured span of the blend-graph leaf: a small source with padded rows and its graph in a buffer that
// ends at the last byte a texel reaches, walked from random positions and directions that leave the
// source on any side, through spans longer than the row's piece.
struct GraphSpanScene {
    // The source pitch is 4 × 13 + 12 = 64 bytes, so each row has 12 padding bytes. The graph
    // pitch is 16 bytes, 3 more than a row of texels.
    static constexpr int kWidth = 13;
    static constexpr int kHeight = 9;
    static constexpr int kSrcPitch = 4 * kWidth + 12;
    static constexpr int kGraphPitch = kWidth + 3;
    std::vector<std::uint8_t> src = std::vector<std::uint8_t>(kSrcPitch * kHeight);
    // 16 × 8 + 13 = 141 bytes, ending at the last texel's graph byte, so a read past it leaves the
    // buffer.
    std::vector<std::uint8_t> graph = std::vector<std::uint8_t>(kGraphPitch * (kHeight - 1) + kWidth);
    std::array<std::uint8_t, vorna::kBlendGraphRampSize> rampBytes{};

    explicit GraphSpanScene(std::mt19937& rng) {
        // RandomWords gives 576 / 4 + 1 = 145 words, and only the first 576 bytes are copied.
        const std::vector<std::uint32_t> words = RandomWords(rng, kSrcPitch * kHeight / 4);
        std::memcpy(src.data(), words.data(), src.size());
        for (auto& g : graph) g = static_cast<std::uint8_t>(rng());
        // About a quarter of the ramp bytes are 0 or 255, so the weights reach both ends.
        for (auto& r : rampBytes) r = rng() % 4 == 0 ? 255 * (rng() % 2) : static_cast<std::uint8_t>(rng());
    }

    vorna::GRAPHSPAN Span(const std::uint32_t* weights, std::uint32_t flip, bool wide) const {
        // Positions at or past these limits are outside the source. A negative position, held
        // unsigned, wraps high and fails the same test.
        constexpr std::uint32_t kLimitU = std::uint32_t{kWidth} << vorna::kSubPixelShift;
        constexpr std::uint32_t kLimitV = std::uint32_t{kHeight} << vorna::kSubPixelShift;
        // The graph's last byte index is passed, and the zero fields are left for the caller. The
        // caller sets both steps per span.
        return vorna::GRAPHSPAN{src.data(),
                                kSrcPitch,
                                graph.data(),
                                kGraphPitch,
                                static_cast<std::ptrdiff_t>(graph.size()) - 1,
                                kLimitU,
                                kLimitV,
                                0,
                                0,
                                weights,
                                kKeyXrgb,
                                flip,
                                wide};
    }
};

// A texture position or step in 14.18: around the source's extent, with any fraction.
std::uint32_t RandomTexturePosition(std::mt19937& rng, int extent) {
    // The whole part runs from -2 to extent + 1, and the low 18 bits are a random fraction.
    // Example: for extent 13, rng() % 17 - 2 gives -2..14.
    const int whole = static_cast<int>(rng() % (extent + 4)) - 2;
    return (static_cast<std::uint32_t>(whole) << vorna::kSubPixelShift) + (rng() & 0x3FFFF);
}
std::uint32_t RandomTextureStep(std::mt19937& rng, int extent, int count) {
    const auto unit = static_cast<std::int64_t>(1) << vorna::kSubPixelShift;
    // The bound makes the whole span cover at most 1.5 × extent either way. Example: extent 13,
    // count 7 gives reach = 39 × unit / 2 / 8 = 2.4375 units per pixel.
    const std::int64_t reach = 3 * extent * unit / 2 / (count + 1);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(rng() % (2 * reach + 1)) - reach);
}

template <int Case, bool Transparency>
void ExpectGraphSpansMatchThePixel(std::mt19937& rng, std::uint32_t p) {
    // Lengths around 8, 256 and beyond, including the empty span.
    constexpr int kSpanCounts[] = {0, 1, 7, 8, 9, 31, 64, 255, 256, 257, 600};
    const GraphSpanScene scene(rng);
    vorna::PIXELPARAMS pp{};
    pp.param = p;
    pp.ramp = scene.rampBytes.data();
    std::array<std::uint32_t, vorna::kBlendGraphRampSize> weights;
    vorna::FillGraphWeights(static_cast<vorna::BlendCase>(Case), pp, weights.data());
    // The colour mask is used as the flip only for the invert case; the other cases get 0.
    const std::uint32_t flip = Case == vorna::CASE_INVERT ? vorna::xrgb::kColorMask : 0;
    const vorna::SOURCEKEY key{kKeyXrgb, nullptr};
    for (const int count : kSpanCounts) {
        vorna::GRAPHSPAN narrowSpan = scene.Span(weights.data(), flip, false);
        narrowSpan.dUdx = RandomTextureStep(rng, GraphSpanScene::kWidth, count);
        narrowSpan.dVdx = RandomTextureStep(rng, GraphSpanScene::kHeight, count);
        const std::uint32_t u0 = RandomTexturePosition(rng, GraphSpanScene::kWidth);
        const std::uint32_t v0 = RandomTexturePosition(rng, GraphSpanScene::kHeight);
        std::vector<std::uint32_t> expected = RandomWords(rng, count);
        std::vector<std::uint32_t> narrow = expected;
        std::vector<std::uint32_t> wide = expected;
        std::uint32_t u = u0;
        std::uint32_t v = v0;
        // u and v advance by the steps with unsigned wraparound, as the span walk does.
        for (int x = 0; x < count; ++x, u += narrowSpan.dUdx, v += narrowSpan.dVdx) {
            // Pixels whose texel lies outside keep their random destination, so the span must skip
            // them too.
            if (u >= narrowSpan.uLimit || v >= narrowSpan.vLimit) continue;
            // Texel coordinates select the source's 4-byte pixel and the graph byte under it.
            const std::ptrdiff_t tx = u >> vorna::kSubPixelShift;
            const std::ptrdiff_t ty = v >> vorna::kSubPixelShift;
            vorna::DrawSourcePixel<vorna::XrgbDirectSource, Case, true, false, false, Transparency,
                                   vorna::kTriangleRules>(
                pp, key, reinterpret_cast<std::uint8_t*>(&expected[x]),
                scene.src.data() + GraphSpanScene::kSrcPitch * ty + 4 * tx,
                scene.graph.data() + GraphSpanScene::kGraphPitch * ty + tx);
        }
        // The narrow span draws from the same start position.
        vorna::DrawGraphSpanXrgb<Transparency>(narrowSpan, reinterpret_cast<std::uint8_t*>(narrow.data()), u0,
                                               v0, count);
        EXPECT_EQ(narrow, expected) << "case " << Case << ", p " << p << ", count " << count
                                    << ", transparency " << Transparency;
        if (!vorna::WideRowKernels()) continue;
        // The wide span copies the narrow one's steps and limits. It is compared with the narrow
        // result, which was already held to the pixel.
        vorna::GRAPHSPAN wideSpan = narrowSpan;
        wideSpan.wide = true;
        vorna::DrawGraphSpanXrgb<Transparency>(wideSpan, reinterpret_cast<std::uint8_t*>(wide.data()), u0, v0,
                                               count);
        EXPECT_EQ(wide, narrow) << "AVX2, case " << Case << ", p " << p << ", count " << count
                                << ", transparency " << Transparency;
    }
}

// For each parameter, four rounds of both key forms, each building a fresh scene from the shared
// generator.
template <int Case>
void ExpectGraphSpansMatchThePixel(std::mt19937& rng) {
    for (const std::uint32_t p : kParams) {
        for (int round = 0; round < 4; ++round) {
            ExpectGraphSpansMatchThePixel<Case, false>(rng, p);
            ExpectGraphSpansMatchThePixel<Case, true>(rng, p);
        }
    }
}

// One generator runs through all three cases, so each case's rows depend on the ones drawn before
// it.
TEST(RowKernels, GraphSpanRowsMatchTheTexturedPixel) {
    std::mt19937 rng(41);
    ExpectGraphSpansMatchThePixel<vorna::CASE_OPAQUE>(rng);
    ExpectGraphSpansMatchThePixel<vorna::CASE_ALPHA>(rng);
    ExpectGraphSpansMatchThePixel<vorna::CASE_INVERT>(rng);
}

TEST(RowKernels, WideDeltaRowsMatchTheSse2Form) {
    // ExpectSameDeltaRows calls the AVX2 form unconditionally, so it must not run without AVX2.
    if (!vorna::WideRowKernels()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(17);
    ExpectSameDeltaRows<false>(rng);
    ExpectSameDeltaRows<true>(rng);
}

}  // namespace
