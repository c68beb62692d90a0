/*
 * Answers an adapter's queries from an AdapterProfile: the capabilities it reports, whether it
 * takes a format for a usage and resource type, the desktop mode, and the display modes in a
 * format. Each query reads the profile first. Only the desktop mode and the mode list fall back to
 * the window layer, and only when the profile leaves them unset (a desktop width of 0, an empty
 * mode list), so a filled-in profile answers without touching the real display. Format checks put
 * the profile's refusals in front of the shared format table. No state is kept between calls.
 */
#include "platform/d3d/adapter_profile.h"

#include <algorithm>
#include <iterator>

#include "platform/d3d/format_table.h"
#include "platform/window/display.h"

namespace plat {

namespace {

constexpr std::uint32_t kMaxLights = 8;
constexpr std::uint32_t kMaxVertexIndex = 0xFFFFFF;
constexpr std::uint32_t kMaxAnisotropy = 16;
constexpr std::uint32_t kVertexShaderConstants = 256;
// Returned only when the window layer cannot report the desktop, so callers still get a usable
// nonzero mode.
constexpr D3DDISPLAYMODE kFallbackDesktop{640, 480, 60, D3DFMT_X8R8G8B8};

bool IsRefused(const AdapterProfile& profile, std::uint32_t usage, D3DFORMAT format) {
    return std::any_of(
        profile.refusedFormats.begin(), profile.refusedFormats.end(), [&](const RefusedFormat& refused) {
            // A refusal with usage 0 blocks the format for every usage. Otherwise it blocks only
            // requests that share a usage bit with it. For example, a refusal of {A8,
            // RENDERTARGET} blocks A8 as a render target (1 & 1), but a plain texture request with
            // usage 0 passes, since 0 & 1 is 0.
            return refused.format == format && (refused.usage == 0 || (usage & refused.usage) != 0);
        });
}

D3DFORMAT FormatOfDepth(int bitsPerPixel) {
    // Any depth other than 16, including 24 and 32, is reported as X8R8G8B8.
    return bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

std::vector<D3DDISPLAYMODE> ReadDisplayModes() {
    std::vector<D3DDISPLAYMODE> modes;
    const int count = CountDisplayModes();
    for (int i = 0; i < count; ++i) {
        DisplayMode mode{};
        // A mode the window layer fails to read is skipped, so the list can be shorter than
        // CountDisplayModes.
        if (!ReadDisplayMode(i, &mode)) continue;
        const D3DDISPLAYMODE entry{static_cast<std::uint32_t>(mode.width),
                                   static_cast<std::uint32_t>(mode.height),
                                   static_cast<std::uint32_t>(mode.refreshRate), D3DFMT_X8R8G8B8};
        // Every entry gets the same format, so modes that agree in width, height and refresh rate
        // are duplicates and only the first is kept. The scan is linear per mode.
        const bool seen = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& other) {
            return other.Width == entry.Width && other.Height == entry.Height &&
                   other.RefreshRate == entry.RefreshRate;
        });
        if (!seen) modes.push_back(entry);
    }
    return modes;
}

}  // namespace

// Only the texture size, texture caps, misc caps, primitive count and shader versions come from
// the profile. Every other field is fixed, and fields not set here stay zero.
D3DCAPS9 MakeCaps(const AdapterProfile& profile) {
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.PrimitiveMiscCaps = profile.primitiveMiscCaps;
    caps.RasterCaps = D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_DEPTHBIAS | D3DPRASTERCAPS_ANISOTROPY;
    caps.TextureCaps = profile.textureCaps;
    caps.MaxTextureWidth = profile.maxTextureSize;
    caps.MaxTextureHeight = profile.maxTextureSize;
    caps.MaxAnisotropy = kMaxAnisotropy;
    caps.MaxTextureBlendStages = static_cast<std::uint32_t>(kMaxTextureStages);
    caps.MaxSimultaneousTextures = static_cast<std::uint32_t>(kMaxTextureStages);
    caps.MaxActiveLights = kMaxLights;
    caps.MaxPrimitiveCount = profile.maxPrimitiveCount;
    caps.MaxVertexIndex = kMaxVertexIndex;
    caps.MaxStreams = 1;
    caps.VertexShaderVersion = profile.vertexShaderVersion;
    caps.MaxVertexShaderConst = kVertexShaderConstants;
    caps.PixelShaderVersion = profile.pixelShaderVersion;
    caps.NumSimultaneousRTs = 1;
    return caps;
}

bool IsDisplayFormat(D3DFORMAT format) {
    return FormatHasUse(format, kFormatDisplay);
}

bool AcceptsFormat(const AdapterProfile& profile, std::uint32_t usage, D3DRESOURCETYPE type,
                   D3DFORMAT format) {
    // The refusal is checked before the format table, so a profile can withdraw a format that the
    // table would allow.
    if (IsRefused(profile, usage, format)) return false;
    // When a usage has both bits, the depth-stencil bit decides, so such a request is judged only
    // by the depth use.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) return FormatHasUse(format, kFormatDepth);
    if ((usage & D3DUSAGE_RENDERTARGET) != 0) return FormatHasUse(format, kFormatRenderTarget);
    // A plain surface takes either texture or depth formats. Other resource types with no special
    // usage take texture formats only.
    if (type == D3DRTYPE_SURFACE)
        return FormatHasUse(format, kFormatTexture) || FormatHasUse(format, kFormatDepth);
    return FormatHasUse(format, kFormatTexture);
}

D3DDISPLAYMODE ReadDesktopMode(const AdapterProfile& profile) {
    // A width of 0 marks the profile's desktop mode as unset. Any other width returns the whole
    // stored mode as given.
    if (profile.desktopMode.Width != 0) return profile.desktopMode;
    DesktopMetrics desktop{};
    if (!ReadDesktopMetrics(&desktop)) return kFallbackDesktop;
    // The refresh rate is left 0 because the desktop metrics carry none.
    return D3DDISPLAYMODE{static_cast<std::uint32_t>(desktop.width),
                          static_cast<std::uint32_t>(desktop.height), 0, FormatOfDepth(desktop.bitsPerPixel)};
}

std::vector<D3DDISPLAYMODE> ListAdapterModes(const AdapterProfile& profile, D3DFORMAT format) {
    std::vector<D3DDISPLAYMODE> modes;
    // A profile's own modes are only filtered by exact format, never converted. A format no
    // profile mode carries yields an empty list.
    if (!profile.displayModes.empty()) {
        std::copy_if(profile.displayModes.begin(), profile.displayModes.end(), std::back_inserter(modes),
                     [format](const D3DDISPLAYMODE& mode) { return mode.Format == format; });
        return modes;
    }
    // The desktop's modes are offered in these two formats only. Any other format gets an empty
    // list without querying the display.
    if (format != D3DFMT_R5G6B5 && format != D3DFMT_X8R8G8B8) return modes;
    modes = ReadDisplayModes();
    // The same modes are listed under whichever of the two formats was asked for.
    for (D3DDISPLAYMODE& mode : modes) mode.Format = format;
    return modes;
}

}  // namespace plat
