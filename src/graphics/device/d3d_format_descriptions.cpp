// One PIXELFORMAT per Direct3D format the engine may fill, built once on first use, and the DXT kinds.
#include "graphics/device/d3d_format_descriptions.h"

#include <cstdint>
#include <iterator>
#include <mutex>

namespace vorna {

namespace {

// One row of the table below: a colour format is described by its bit count and four masks, a
// channel format by its channel count, bits per channel and whether the channels are float.
struct FORMATSHAPE {
    plat::D3DFORMAT format;
    int bits;  // colour formats; 0 for channel formats
    std::uint32_t masks[4];
    int channels;
    int bitsPerChannel;
    int isFloat;
};

// Lookup is a linear search, so the first row with a format wins and a later row for the same
// format would never be returned.
constexpr FORMATSHAPE kShapes[] = {
    {plat::D3DFMT_R8G8B8, 24, {0xFF0000, 0xFF00, 0xFF, 0}, 0, 0, 0},
    {plat::D3DFMT_A8R8G8B8, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0, 0, 0},
    {plat::D3DFMT_X8R8G8B8, 32, {0xFF0000, 0xFF00, 0xFF, 0}, 0, 0, 0},
    {plat::D3DFMT_R5G6B5, 16, {0xF800, 0x7E0, 0x1F, 0}, 0, 0, 0},
    {plat::D3DFMT_X1R5G5B5, 16, {0x7C00, 0x3E0, 0x1F, 0}, 0, 0, 0},
    {plat::D3DFMT_A1R5G5B5, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}, 0, 0, 0},
    {plat::D3DFMT_A4R4G4B4, 16, {0xF00, 0xF0, 0xF, 0xF000}, 0, 0, 0},
    {plat::D3DFMT_R3G3B2, 8, {0xE0, 0x1C, 0x3, 0}, 0, 0, 0},
    {plat::D3DFMT_A8R3G3B2, 16, {0xE0, 0x1C, 0x3, 0xFF00}, 0, 0, 0},
    {plat::D3DFMT_X4R4G4B4, 16, {0xF00, 0xF0, 0xF, 0}, 0, 0, 0},
    {plat::D3DFMT_A2B10G10R10, 32, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, 0, 0, 0},
    {plat::D3DFMT_A8B8G8R8, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 0, 0, 0},
    {plat::D3DFMT_X8B8G8R8, 32, {0xFF, 0xFF00, 0xFF0000, 0}, 0, 0, 0},
    {plat::D3DFMT_G16R16, 0, {}, 2, 16, 0},
    {plat::D3DFMT_A2R10G10B10, 32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, 0, 0, 0},
    {plat::D3DFMT_A16B16G16R16, 0, {}, 4, 16, 0},
    {plat::D3DFMT_L8, 0, {}, 1, 8, 0},
    {plat::D3DFMT_V8U8, 0, {}, 2, 8, 0},
    {plat::D3DFMT_L16, 0, {}, 1, 16, 0},
    {plat::D3DFMT_R16F, 0, {}, 1, 16, 1},
    {plat::D3DFMT_G16R16F, 0, {}, 2, 16, 1},
    {plat::D3DFMT_A16B16G16R16F, 0, {}, 4, 16, 1},
    {plat::D3DFMT_R32F, 0, {}, 1, 32, 1},
    {plat::D3DFMT_G32R32F, 0, {}, 2, 32, 1},
    {plat::D3DFMT_A32B32G32R32F, 0, {}, 4, 32, 1},
};

constexpr int kShapeCount = sizeof(kShapes) / sizeof(kShapes[0]);

// Indexed by PIXELKIND_DXT1 - 1 onwards.
constexpr plat::D3DFORMAT kDxtFormats[] = {plat::D3DFMT_DXT1, plat::D3DFMT_DXT2, plat::D3DFMT_DXT3,
                                           plat::D3DFMT_DXT4, plat::D3DFMT_DXT5};

// Entry i describes kShapes[i]. The entries live for the whole program, so the pointers handed out
// stay valid.
PIXELFORMAT g_descriptions[kShapeCount];
// std::call_once runs BuildDescriptions exactly once even when first lookups come from several
// threads at the same time, and the other callers wait until it finishes.
std::once_flag g_descriptionsBuilt;

void BuildDescriptions() {
    for (int i = 0; i < kShapeCount; ++i) {
        const FORMATSHAPE& shape = kShapes[i];
        // The masks go to MakeFormatFromMasks in their table order; channel formats pass zero bits
        // and zero masks.
        MakeFormatFromMasks(&g_descriptions[i], shape.bits, shape.masks[0], shape.masks[1], shape.masks[2],
                            shape.masks[3], shape.channels, shape.bitsPerChannel, shape.isFloat);
    }
}

}  // namespace

const PIXELFORMAT* GetPixelFormatForD3DFormat(plat::D3DFORMAT format) {
    std::call_once(g_descriptionsBuilt, BuildDescriptions);
    for (int i = 0; i < kShapeCount; ++i) {
        if (kShapes[i].format == format) return &g_descriptions[i];
    }
    return nullptr;
}

// Needs no built table. The position in kDxtFormats is added to PIXELKIND_DXT1, so DXT3, at
// position 2, gives PIXELKIND_DXT1 + 2.
int GetDxtKindForD3DFormat(plat::D3DFORMAT format) {
    for (int i = 0; i < static_cast<int>(std::size(kDxtFormats)); ++i) {
        if (kDxtFormats[i] == format) return PIXELKIND_DXT1 + i;
    }
    // Every format other than the five DXT ones, unknown formats included.
    return PIXELKIND_PLAIN;
}

}  // namespace vorna
