// What an adapter offers: the fixed capabilities every machine reports, the formats it refuses, and its
// display modes. The OpenGL implementation uses the defaults with the desktop's modes; the fake device
// takes a profile from its test.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d/d3d_types.h"

namespace plat {

struct RefusedFormat {
    D3DFORMAT format;
    std::uint32_t usage;  // the usage the refusal applies to (0: plain textures, or any usage)
};

struct AdapterProfile {
    std::uint32_t maxTextureSize = 2048;
    std::uint32_t textureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    std::uint32_t primitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                                      D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_TSSARGTEMP |
                                      D3DPMISCCAPS_BLENDOP;
    std::uint32_t vertexShaderVersion = 0;
    std::uint32_t pixelShaderVersion = 0;
    std::uint32_t maxPrimitiveCount = 0xFFFFF;
    std::vector<RefusedFormat> refusedFormats;
    // Empty: the display's modes from the window layer, each offered in R5G6B5 and X8R8G8B8.
    std::vector<D3DDISPLAYMODE> displayModes;
    // Width 0: the desktop's mode from the window layer.
    D3DDISPLAYMODE desktopMode{};
};

D3DCAPS9 MakeCaps(const AdapterProfile& profile);
// Whether the adapter accepts the format for the usage and resource type (rules of CheckDeviceFormat).
bool AcceptsFormat(const AdapterProfile& profile, std::uint32_t usage, D3DRESOURCETYPE type,
                   D3DFORMAT format);
bool IsDisplayFormat(D3DFORMAT format);
D3DDISPLAYMODE ReadDesktopMode(const AdapterProfile& profile);
// The adapter's modes in the given display format.
std::vector<D3DDISPLAYMODE> ListAdapterModes(const AdapterProfile& profile, D3DFORMAT format);

}  // namespace plat
