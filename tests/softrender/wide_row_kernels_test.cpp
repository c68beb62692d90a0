// The AVX2 row kernels against their SSE2 twins (themselves held to the reference model by the
// differential test): the same destination bytes for every parameter the tables treat apart, both
// flips, with and without the key, over row lengths around the vector widths. Only on processors with
// AVX2, the only ones that run the wider forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "softrender/avx2_rows.h"
#include "softrender/row_kernel_level.h"
#include "softrender/sse2_rows.h"

namespace {

constexpr std::uint32_t kKey = 0xF81F;
constexpr std::uint32_t kParams[] = {0, 1, 127, 128, 129, 200, 254, 255};
constexpr std::uint32_t kFlips[] = {0, 0xFFFF};
constexpr int kCounts[] = {0, 7, 15, 16, 17, 33, 64, 101};

// Random colours with every channel's ends and some key pixels among them.
std::vector<std::uint16_t> RandomRow(std::mt19937& rng, int count) {
    constexpr std::uint16_t kEnds[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, kKey};
    std::vector<std::uint16_t> row(static_cast<std::size_t>(count) + 1);
    for (auto& pixel : row) {
        pixel = rng() % 4 == 0 ? kEnds[rng() % std::size(kEnds)] : static_cast<std::uint16_t>(rng());
    }
    return row;
}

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
                const int wideDone =
                    vorna::avx2::DeltaRow565<Transparency>(wideBytes, sourceBytes, count, p, flip, kKey);
                const int narrowDone =
                    vorna::sse2::DeltaRow565<Transparency>(narrowBytes, sourceBytes, wideDone, p, flip, kKey);
                ASSERT_EQ(wideDone, count / 16 * 16);
                ASSERT_EQ(narrowDone, wideDone / 8 * 8);
                EXPECT_EQ(wide, narrow) << "p " << p << ", flip " << flip << ", count " << count
                                        << ", transparency " << Transparency;
            }
        }
    }
}

TEST(WideRowKernels, DeltaRowsMatchTheSse2Form) {
    if (!vorna::WideRowKernels()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(17);
    ExpectSameDeltaRows<false>(rng);
    ExpectSameDeltaRows<true>(rng);
}

}  // namespace
