// The device interface the engine draws through: a Direct3D object that surveys the adapter and makes
// devices, the device with its states, resources and draws, and the resources themselves. Every object
// is counted by references; Release of the last reference destroys it. Two implementations stand behind
// these classes: OpenGL 3.3 core (gl_*) and a recording fake for tests (fake_*).
// Every call belongs on the thread that made the device (the engine's main thread).
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_types.h"

namespace plat {

class Unknown {
  public:
    virtual std::uint32_t AddRef() = 0;
    // Returns the references left; the object is gone at 0.
    virtual std::uint32_t Release() = 0;

  protected:
    virtual ~Unknown() = default;
};

class Direct3DSurface9 : public Unknown {
  public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // A null rectangle locks the whole surface.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const Rect* rect, std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

class Direct3DBaseTexture9 : public Unknown {
  public:
    virtual D3DRESOURCETYPE GetType() = 0;
    virtual std::uint32_t GetLevelCount() = 0;
};

class Direct3DTexture9 : public Direct3DBaseTexture9 {
  public:
    virtual HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC* desc) = 0;
    // The level's surface shares the texture's reference count.
    virtual HRESULT GetSurfaceLevel(std::uint32_t level, Direct3DSurface9** surface) = 0;
    virtual HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT* locked, const Rect* rect,
                             std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect(std::uint32_t level) = 0;
};

class Direct3DVolumeTexture9 : public Direct3DBaseTexture9 {
  public:
    virtual HRESULT GetLevelDesc(std::uint32_t level, D3DVOLUME_DESC* desc) = 0;
    virtual HRESULT LockBox(std::uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                            std::uint32_t flags) = 0;
    virtual HRESULT UnlockBox(std::uint32_t level) = 0;
};

// Vertex and index buffers lock alike.
class Direct3DBuffer9 : public Unknown {
  public:
    // A size of 0 locks from the offset to the end.
    virtual HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
};

class Direct3DVertexBuffer9 : public Direct3DBuffer9 {};
class Direct3DIndexBuffer9 : public Direct3DBuffer9 {};
class Direct3DVertexDeclaration9 : public Unknown {};
class Direct3DVertexShader9 : public Unknown {};
class Direct3DPixelShader9 : public Unknown {};

class Direct3DSwapChain9 : public Unknown {
  public:
    // Shows the back buffer in the window: source rectangle of the back buffer (null: all of it) onto the
    // destination rectangle of the window's client area (null: all of it).
    virtual HRESULT Present(const Rect* source, const Rect* destination, WindowHandle window,
                            const void* dirtyRegion, std::uint32_t flags) = 0;
    virtual HRESULT GetBackBuffer(std::uint32_t index, D3DBACKBUFFER_TYPE type,
                                  Direct3DSurface9** surface) = 0;
};

class Direct3DDevice9 : public Unknown {
  public:
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT GetSwapChain(std::uint32_t index, Direct3DSwapChain9** swapChain) = 0;
    virtual HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, D3DBACKBUFFER_TYPE type,
                                  Direct3DSurface9** surface) = 0;
    virtual HRESULT Present(const Rect* source, const Rect* destination, WindowHandle window,
                            const void* dirtyRegion) = 0;
    virtual HRESULT SetDialogBoxMode(std::int32_t enable) = 0;

    // Resources. The shared handle must be null.
    virtual HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                  std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                  Direct3DTexture9** texture, void** shared) = 0;
    virtual HRESULT CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                        std::uint32_t levels, std::uint32_t usage, D3DFORMAT format,
                                        D3DPOOL pool, Direct3DVolumeTexture9** texture, void** shared) = 0;
    virtual HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                       D3DPOOL pool, Direct3DVertexBuffer9** buffer, void** shared) = 0;
    virtual HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format,
                                      D3DPOOL pool, Direct3DIndexBuffer9** buffer, void** shared) = 0;
    virtual HRESULT CreateRenderTarget(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                       std::int32_t lockable, Direct3DSurface9** surface, void** shared) = 0;
    virtual HRESULT CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                              std::int32_t discard, Direct3DSurface9** surface,
                                              void** shared) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                D3DPOOL pool, Direct3DSurface9** surface, void** shared) = 0;

    // Copies. UpdateSurface and UpdateTexture go from system memory to the default pool; StretchRect
    // and ColorFill work on default-pool surfaces; GetRenderTargetData reads a render target back into
    // a system-memory surface of its size and format.
    virtual HRESULT UpdateSurface(Direct3DSurface9* source, const Rect* sourceRect,
                                  Direct3DSurface9* destination, const Point* destinationPoint) = 0;
    virtual HRESULT UpdateTexture(Direct3DBaseTexture9* source, Direct3DBaseTexture9* destination) = 0;
    virtual HRESULT GetRenderTargetData(Direct3DSurface9* renderTarget, Direct3DSurface9* destination) = 0;
    virtual HRESULT StretchRect(Direct3DSurface9* source, const Rect* sourceRect,
                                Direct3DSurface9* destination, const Rect* destinationRect,
                                D3DTEXTUREFILTERTYPE filter) = 0;
    virtual HRESULT ColorFill(Direct3DSurface9* surface, const Rect* rect, D3DCOLOR color) = 0;

    // Targets. Setting render target 0 resets the viewport to the whole target.
    virtual HRESULT SetRenderTarget(std::uint32_t index, Direct3DSurface9* surface) = 0;
    virtual HRESULT GetRenderTarget(std::uint32_t index, Direct3DSurface9** surface) = 0;
    virtual HRESULT SetDepthStencilSurface(Direct3DSurface9* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(Direct3DSurface9** surface) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Rectangles (right and bottom exclusive) or, with none, the whole viewport; always limited to the
    // viewport.
    virtual HRESULT Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color,
                          float z, std::uint32_t stencil) = 0;

    // States.
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
    virtual HRESULT SetLight(std::uint32_t index, const D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(std::uint32_t index, std::int32_t enable) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) = 0;
    virtual HRESULT SetTexture(std::uint32_t stage, Direct3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTexture(std::uint32_t stage, Direct3DBaseTexture9** texture) = 0;
    virtual HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         std::uint32_t value) = 0;
    virtual HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         std::uint32_t* value) = 0;
    virtual HRESULT SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) = 0;
    virtual HRESULT GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type,
                                    std::uint32_t* value) = 0;
    virtual HRESULT SetScissorRect(const Rect* rect) = 0;
    virtual HRESULT GetScissorRect(Rect* rect) = 0;

    // Draws from the caller's memory.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                                    std::uint32_t stride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minIndex,
                                           std::uint32_t vertexCount, std::uint32_t primitiveCount,
                                           const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                           std::uint32_t stride) = 0;

    // Vertex input and shaders. Shaders are made from code of shader_code.h (GLSL text) where the caps
    // report shader model 2.0, else creating one fails with D3DERR_NOTAVAILABLE; constants are kept in
    // the device's registers, which the shaders read.
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            Direct3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetVertexDeclaration(Direct3DVertexDeclaration9* declaration) = 0;
    virtual HRESULT SetFVF(std::uint32_t fvf) = 0;
    virtual HRESULT GetFVF(std::uint32_t* fvf) = 0;
    virtual HRESULT CreateVertexShader(const std::uint32_t* code, Direct3DVertexShader9** shader) = 0;
    virtual HRESULT SetVertexShader(Direct3DVertexShader9* shader) = 0;
    virtual HRESULT CreatePixelShader(const std::uint32_t* code, Direct3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShader(Direct3DPixelShader9* shader) = 0;
    virtual HRESULT SetVertexShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) = 0;
    virtual HRESULT SetVertexShaderConstantI(std::uint32_t first, const std::int32_t* data,
                                             std::uint32_t count) = 0;
    virtual HRESULT SetVertexShaderConstantB(std::uint32_t first, const std::int32_t* data,
                                             std::uint32_t count) = 0;
    virtual HRESULT SetPixelShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) = 0;
    virtual HRESULT SetPixelShaderConstantI(std::uint32_t first, const std::int32_t* data,
                                            std::uint32_t count) = 0;
    virtual HRESULT SetPixelShaderConstantB(std::uint32_t first, const std::int32_t* data,
                                            std::uint32_t count) = 0;
    virtual HRESULT GetVertexShaderConstantF(std::uint32_t first, float* data, std::uint32_t count) = 0;
    virtual HRESULT GetVertexShaderConstantB(std::uint32_t first, std::int32_t* data,
                                             std::uint32_t count) = 0;
    virtual HRESULT GetPixelShaderConstantF(std::uint32_t first, float* data, std::uint32_t count) = 0;
};

class Direct3D9 : public Unknown {
  public:
    virtual std::uint32_t GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                         D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual std::uint32_t GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) = 0;
    virtual HRESULT EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t mode,
                                     D3DDISPLAYMODE* displayMode) = 0;
    virtual HRESULT GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE* displayMode) = 0;
    virtual HRESULT CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                      std::uint32_t usage, D3DRESOURCETYPE resourceType,
                                      D3DFORMAT format) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT format,
                                               std::int32_t windowed, D3DMULTISAMPLE_TYPE type,
                                               std::uint32_t* qualityLevels) = 0;
    virtual HRESULT CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                           D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                           D3DFORMAT depthFormat) = 0;
    virtual HRESULT GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) = 0;
    virtual HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE deviceType, WindowHandle focusWindow,
                                 std::uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                                 Direct3DDevice9** device) = 0;
};

}  // namespace plat
