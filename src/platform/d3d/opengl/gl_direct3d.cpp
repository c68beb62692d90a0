/*
 * Provides the Direct3D object for the OpenGL implementation. The adapter profile announces shader
 * model 2.0 only when the platform offers programmable shaders. CreateDevice lets the shared base
 * check the request before it makes a GlDevice, and CreateGlDirect3D hands the caller a new
 * object.
 */
#include "platform/d3d/opengl/gl_direct3d.h"

#include "platform/d3d/direct3d_base.h"
#include "platform/d3d/opengl/gl_device.h"
#include "platform/d3d/shader_code.h"
#include "platform/d3d/shader_support.h"

namespace plat {

namespace {

// Shader model 2.0 unless the platform setting withholds programmable shaders.
AdapterProfile GlAdapterProfile() {
    AdapterProfile profile;
    if (ProgrammableShadersOffered()) {
        profile.vertexShaderVersion = kVertexShaderVersion2;
        profile.pixelShaderVersion = kPixelShaderVersion2;
    }
    return profile;
}

class GlDirect3D final : public Direct3DBase {
  public:
    GlDirect3D() : Direct3DBase(GlAdapterProfile(), "OpenGL 3.3 core") {}

    HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE deviceType, WindowHandle focusWindow,
                         std::uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                         Direct3DDevice9** device) override {
        // A request the base rejects returns its code before any device is made; otherwise the
        // device reports its own outcome through result.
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
