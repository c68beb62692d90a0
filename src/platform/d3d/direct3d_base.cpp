/*
 * Answers adapter queries for a single adapter, the default one with a HAL device type, using the
 * adapter profile given at construction. Mode lists, the desktop mode, format acceptance and
 * capabilities all come from profile helpers, while the format table decides which formats are
 * known and which can be drawn into. Every query checks its adapter (and the device type, where it
 * takes one) before any format check, so a wrong adapter fails first. CheckDeviceRequest only
 * validates creation parameters and leaves building the device to a derived class.
 */
#include "platform/d3d/direct3d_base.h"

#include <cstdio>
#include <cstring>

#include "platform/d3d/format_table.h"

namespace plat {

namespace {

// The three vertex-processing creation flags; a device request must carry exactly one of them.
constexpr std::uint32_t kVertexProcessingFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                                 D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                                 D3DCREATE_MIXED_VERTEXPROCESSING;

bool IsAdapter(std::uint32_t adapter, D3DDEVTYPE deviceType) {
    return adapter == D3DADAPTER_DEFAULT && deviceType == D3DDEVTYPE_HAL;
}

// True only when exactly one of the three flags is set. kind & (kind - 1) clears the lowest set
// bit, so the result is zero only for a single bit. Example: software | hardware still has a bit
// left after clearing and fails, and no flag at all gives kind 0, which fails too.
bool IsOneVertexProcessingKind(std::uint32_t flags) {
    const std::uint32_t kind = flags & kVertexProcessingFlags;
    return kind != 0 && (kind & (kind - 1)) == 0;
}

}  // namespace

Direct3DBase::Direct3DBase(AdapterProfile profile, std::string description)
    : profile_(std::move(profile)), description_(std::move(description)) {}

HRESULT Direct3DBase::GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t /*flags*/,
                                           D3DADAPTER_IDENTIFIER9* identifier) {
    // The flags argument plays no part. After these checks the whole identifier is zeroed, so any
    // field not written below reads as zero.
    if (adapter != D3DADAPTER_DEFAULT || identifier == nullptr) return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER9{};
    std::snprintf(identifier->Driver, sizeof(identifier->Driver), "vorna-d3d");
    // snprintf cuts a long description to the buffer and always terminates it; passing it through
    // "%s" keeps any % in the description literal.
    std::snprintf(identifier->Description, sizeof(identifier->Description), "%s", description_.c_str());
    std::snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "DISPLAY1");
    return D3D_OK;
}

std::uint32_t Direct3DBase::GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) {
    // A wrong adapter gives a count of 0 rather than an error, because the return value is only a
    // count.
    if (adapter != D3DADAPTER_DEFAULT) return 0;
    return static_cast<std::uint32_t>(ListAdapterModes(profile_, format).size());
}

HRESULT Direct3DBase::EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t mode,
                                       D3DDISPLAYMODE* displayMode) {
    if (adapter != D3DADAPTER_DEFAULT || displayMode == nullptr) return D3DERR_INVALIDCALL;
    const std::vector<D3DDISPLAYMODE> modes = ListAdapterModes(profile_, format);
    // The list is rebuilt on every call, and the mode index is checked against the list just
    // built; an index at or past its size is a bad call.
    if (mode >= modes.size()) return D3DERR_INVALIDCALL;
    *displayMode = modes[mode];
    return D3D_OK;
}

HRESULT Direct3DBase::GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE* displayMode) {
    if (adapter != D3DADAPTER_DEFAULT || displayMode == nullptr) return D3DERR_INVALIDCALL;
    *displayMode = ReadDesktopMode(profile_);
    return D3D_OK;
}

HRESULT Direct3DBase::CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                        std::uint32_t usage, D3DRESOURCETYPE resourceType, D3DFORMAT format) {
    // A wrong adapter or device type, or an adapter format that is not a display format, is a bad
    // call. A format the profile rejects for that usage and resource type is only reported as
    // unavailable.
    if (!IsAdapter(adapter, deviceType) || !IsDisplayFormat(adapterFormat)) return D3DERR_INVALIDCALL;
    return AcceptsFormat(profile_, usage, resourceType, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3DBase::CheckDeviceMultiSampleType(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                                 D3DFORMAT format, std::int32_t /*windowed*/,
                                                 D3DMULTISAMPLE_TYPE type, std::uint32_t* qualityLevels) {
    // Any format found in the table passes here, including the entries that have no uses. Only
    // non-multisampled rendering is offered, reported as one quality level, and the windowed flag
    // plays no part.
    if (!IsAdapter(adapter, deviceType) || FindFormat(format) == nullptr) return D3DERR_INVALIDCALL;
    if (type != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
    if (qualityLevels != nullptr) *qualityLevels = 1;
    return D3D_OK;
}

HRESULT Direct3DBase::CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                             D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                             D3DFORMAT depthFormat) {
    if (!IsAdapter(adapter, deviceType) || !IsDisplayFormat(adapterFormat)) return D3DERR_INVALIDCALL;
    // The depth format decides; any colour format that can be drawn into goes with it.
    if (!FormatHasUse(renderTargetFormat, kFormatRenderTarget) ||
        !AcceptsFormat(profile_, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depthFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

HRESULT Direct3DBase::GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) {
    if (!IsAdapter(adapter, deviceType) || caps == nullptr) return D3DERR_INVALIDCALL;
    *caps = MakeCaps(profile_);
    return D3D_OK;
}

HRESULT Direct3DBase::CheckDeviceRequest(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                         std::uint32_t behaviorFlags, const D3DPRESENT_PARAMETERS* parameters,
                                         Direct3DDevice9** device) {
    // *device is left untouched when either pointer is null. Otherwise it is cleared before the
    // other checks, so every later failure returns with it null.
    if (device == nullptr || parameters == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (!IsAdapter(adapter, deviceType) || !IsOneVertexProcessingKind(behaviorFlags))
        return D3DERR_INVALIDCALL;
    // The back buffer must be 1 to the profile's maximum texture size on each side, use a display
    // format, have no multisampling and have a BackBufferCount of 0 or 1.
    if (parameters->BackBufferWidth == 0 || parameters->BackBufferHeight == 0 ||
        parameters->BackBufferWidth > profile_.maxTextureSize ||
        parameters->BackBufferHeight > profile_.maxTextureSize ||
        !IsDisplayFormat(parameters->BackBufferFormat) ||
        parameters->MultiSampleType != D3DMULTISAMPLE_NONE || parameters->BackBufferCount > 1) {
        return D3DERR_INVALIDCALL;
    }
    // The depth format is checked only when an automatic depth buffer is asked for.
    if (parameters->EnableAutoDepthStencil != 0 &&
        !AcceptsFormat(profile_, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                       parameters->AutoDepthStencilFormat)) {
        return D3DERR_INVALIDCALL;
    }
    // Success only means the request passed the checks; no device is made here and *device is
    // still null.
    return D3D_OK;
}

}  // namespace plat
