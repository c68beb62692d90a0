// Tables of leaf functions, one per (case, feature combination), generated from a leaf template so that
// a case picks its complete loop with one index instead of testing features per pixel. A leaf template
// is any Leaf<case, blend graph, bright, source alpha, transparency> with a static Run; every loop family
// (blits, run-table blits, stretched blits, triangles) has its own per-call record that Run takes.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "softrender/blit_frame.h"

namespace vorna {

inline constexpr int kDirectLeafCount = 16;  // blend graph x bright x source alpha x transparency
inline constexpr int kPaletteLeafCount = 8;  // blend graph x bright x transparency

template <template <int, bool, bool, bool, bool> class Leaf>
using LeafFunctionOf = decltype(&Leaf<0, false, false, false, false>::Run);

template <template <int, bool, bool, bool, bool> class Leaf, int Case, std::size_t... I>
constexpr std::array<LeafFunctionOf<Leaf>, sizeof...(I)> MakeDirectLeafRow(std::index_sequence<I...>) {
    return {&Leaf<Case, (I & 8) != 0, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0>::Run...};
}

template <template <int, bool, bool, bool, bool> class Leaf, std::size_t... C>
constexpr std::array<std::array<LeafFunctionOf<Leaf>, kDirectLeafCount>, sizeof...(C)> MakeDirectLeafTable(
    std::index_sequence<C...>) {
    return {MakeDirectLeafRow<Leaf, static_cast<int>(C)>(std::make_index_sequence<kDirectLeafCount>{})...};
}

// Palette leaves have no source-alpha level: index = blend graph << 2 | bright << 1 | transparency.
template <template <int, bool, bool, bool, bool> class Leaf, int Case, std::size_t... I>
constexpr std::array<LeafFunctionOf<Leaf>, sizeof...(I)> MakePaletteLeafRow(std::index_sequence<I...>) {
    return {&Leaf<Case, (I & 4) != 0, (I & 2) != 0, false, (I & 1) != 0>::Run...};
}

template <template <int, bool, bool, bool, bool> class Leaf, std::size_t... C>
constexpr std::array<std::array<LeafFunctionOf<Leaf>, kPaletteLeafCount>, sizeof...(C)> MakePaletteLeafTable(
    std::index_sequence<C...>) {
    return {MakePaletteLeafRow<Leaf, static_cast<int>(C)>(std::make_index_sequence<kPaletteLeafCount>{})...};
}

constexpr int PaletteLeafIndex(const LEAFFEATURES& f) {
    return int{f.blendGraph} << 2 | int{f.bright} << 1 | int{f.transparency};
}

constexpr int DirectLeafIndex(const LEAFFEATURES& f) {
    return LeafIndex(f.blendGraph, f.bright, f.sourceAlpha, f.transparency);
}

// The four groups of one loop family (destination format x direct or palette source), each a table of
// leaves for every case; Family<format, palette>::Leaf is the family's leaf template.
template <template <int, bool> class Family>
struct LeafGroups {
    static constexpr auto kXrgbDirect = MakeDirectLeafTable<Family<MEMIMG_XRGB8888, false>::template Leaf>(
        std::make_index_sequence<CASE_COUNT>{});
    static constexpr auto kXrgbPalette = MakePaletteLeafTable<Family<MEMIMG_XRGB8888, true>::template Leaf>(
        std::make_index_sequence<CASE_COUNT>{});
    static constexpr auto kRgb565Direct = MakeDirectLeafTable<Family<MEMIMG_RGB565, false>::template Leaf>(
        std::make_index_sequence<CASE_COUNT>{});
    static constexpr auto kRgb565Palette = MakePaletteLeafTable<Family<MEMIMG_RGB565, true>::template Leaf>(
        std::make_index_sequence<CASE_COUNT>{});

    // Runs the leaf that the source's format and kind, the case and the features pick.
    template <class Frame>
    static void Run(const Frame& f, const MEMIMGBASE& src, BlendCase blendCase,
                    const LEAFFEATURES& features) {
        if (src.format == MEMIMG_XRGB8888) {
            if (src.hasPalette) {
                kXrgbPalette[blendCase][PaletteLeafIndex(features)](f);
            } else {
                kXrgbDirect[blendCase][DirectLeafIndex(features)](f);
            }
        } else if (src.hasPalette) {
            kRgb565Palette[blendCase][PaletteLeafIndex(features)](f);
        } else {
            kRgb565Direct[blendCase][DirectLeafIndex(features)](f);
        }
    }
};

}  // namespace vorna
