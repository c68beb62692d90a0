#include "platform/d3d/opengl/gl_direct3d.h"

#include "platform/d3d/direct3d_base.h"
#include "platform/d3d/opengl/gl_device.h"

namespace plat {

namespace {

class GlDirect3D final : public Direct3DBase {
  public:
    GlDirect3D() : Direct3DBase(AdapterProfile{}, "OpenGL 3.3 core") {}

    HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE deviceType, WindowHandle focusWindow,
                         std::uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                         Direct3DDevice9** device) override {
        const HRESULT check = CheckDeviceRequest(adapter, deviceType, behaviorFlags, parameters, device);
        if (Failed(check)) return check;
        HRESULT result = D3D_OK;
        *device = GlDevice::Create(this, *parameters, MakeCaps(Profile()), focusWindow, &result);
        return result;
    }
};

}  // namespace

Direct3D9* CreateGlDirect3D() {
    return new GlDirect3D;
}

}  // namespace plat
