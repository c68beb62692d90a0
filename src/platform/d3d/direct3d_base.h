// The Direct3D object both implementations share: one adapter with the fixed capabilities of its
// profile, its formats and display modes. Making a device is the implementation's.
#pragma once

#include <string>

#include "platform/d3d/adapter_profile.h"
#include "platform/d3d/d3d_interfaces.h"
#include "platform/d3d/ref_counted.h"

namespace plat {

// Answers every adapter query from profile_ and reports a single adapter. Its constructor is
// protected, so only derived classes build one.
class Direct3DBase : public RefCounted<Direct3D9> {
  public:
    // Always 1, which makes D3DADAPTER_DEFAULT the only valid index.
    std::uint32_t GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                 D3DADAPTER_IDENTIFIER9* identifier) override;
    std::uint32_t GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t mode,
                             D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                              std::uint32_t usage, D3DRESOURCETYPE resourceType, D3DFORMAT format) override;
    HRESULT CheckDeviceMultiSampleType(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT format,
                                       std::int32_t windowed, D3DMULTISAMPLE_TYPE type,
                                       std::uint32_t* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) override;
    HRESULT GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override;

    // Gives the profile that every check is made against, with no way to change it.
    const AdapterProfile& Profile() const { return profile_; }

  protected:
    // Both arguments are moved in. The description is what GetAdapterIdentifier copies into the
    // identifier, cut to fit.
    Direct3DBase(AdapterProfile profile, std::string description);
    // The checks every CreateDevice makes before the implementation builds the device.
    HRESULT CheckDeviceRequest(std::uint32_t adapter, D3DDEVTYPE deviceType, std::uint32_t behaviorFlags,
                               const D3DPRESENT_PARAMETERS* parameters, Direct3DDevice9** device);

  private:
    // The source of the display modes, the desktop mode, the accepted formats, the capabilities
    // and the largest back buffer size.
    AdapterProfile profile_;
    std::string description_;
};

}  // namespace plat
