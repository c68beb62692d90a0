// One thin function per device method the engine calls. Each passes its arguments unchanged to the
// Direct3D object, the device, or the resource given first, and returns the method's result (0 success,
// negative failure). None checks that its object exists: callers ask DeviceExists or IsDirect3DCreated.
// Main thread only; workers use the main-thread forms.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

// Adapter numbers count from 0, the default adapter.
int QueryAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                           plat::D3DADAPTER_IDENTIFIER9* identifier);
// The result is a Direct3D status, not a yes-or-no value: compare it with plat::D3D_OK.
int CheckAdapterDeviceFormat(std::uint32_t adapter, plat::D3DDEVTYPE deviceType,
                             plat::D3DFORMAT adapterFormat, std::uint32_t usage,
                             plat::D3DRESOURCETYPE resourceType, plat::D3DFORMAT format);
int CheckAdapterDepthStencilMatch(std::uint32_t adapter, plat::D3DDEVTYPE deviceType,
                                  plat::D3DFORMAT adapterFormat, plat::D3DFORMAT renderTargetFormat,
                                  plat::D3DFORMAT depthFormat);
int QueryAdapterDeviceCaps(std::uint32_t adapter, plat::D3DDEVTYPE deviceType, plat::D3DCAPS9* caps);
// flag travels as a 32-bit int, nonzero for on.
int DeviceSetDialogBoxMode(std::int32_t flag);
int DeviceGetCaps(plat::D3DCAPS9* caps);
// swapChain 0 and index 0 name the first back buffer of the device's own swap chain.
int DeviceGetBackBuffer(std::uint32_t swapChain, std::uint32_t index, plat::D3DBACKBUFFER_TYPE type,
                        plat::Direct3DSurface9** surface);
// texture receives a new object that the caller owns and frees with ReleaseComObject.
int DeviceCreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                        plat::D3DFORMAT format, plat::D3DPOOL pool, plat::Direct3DTexture9** texture,
                        void** shared);
int DeviceCreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                              std::uint32_t levels, std::uint32_t usage, plat::D3DFORMAT format,
                              plat::D3DPOOL pool, plat::Direct3DVolumeTexture9** texture, void** shared);
int DeviceCreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, plat::D3DPOOL pool,
                             plat::Direct3DVertexBuffer9** buffer, void** shared);
int DeviceCreateIndexBuffer(std::uint32_t length, std::uint32_t usage, plat::D3DFORMAT format,
                            plat::D3DPOOL pool, plat::Direct3DIndexBuffer9** buffer, void** shared);
// The shown callers pass the device's multisample type and quality, so the new target matches the
// back buffer, and nullptr for shared.
int DeviceCreateRenderTarget(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                             plat::D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                             std::int32_t lockable, plat::Direct3DSurface9** surface, void** shared);
// CreateDepthBuffer passes textureFormats[TEXFMT_DEPTH] and the device's multisampling, which has
// to match the render targets the depth surface is used with.
int DeviceCreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                    plat::D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                    std::int32_t discard, plat::Direct3DSurface9** surface, void** shared);
int DeviceUpdateSurface(plat::Direct3DSurface9* source, const plat::Rect* sourceRect,
                        plat::Direct3DSurface9* destination, const plat::Point* destinationPoint);
int DeviceUpdateTexture(plat::Direct3DBaseTexture9* source, plat::Direct3DBaseTexture9* destination);
// Both surfaces must agree in size and format; TimeStagedCopy makes both square with the screen
// format.
int DeviceGetRenderTargetData(plat::Direct3DSurface9* renderTarget, plat::Direct3DSurface9* destination);
// TimeStagedCopy passes a square source rect, a null destination rect and D3DTEXF_NONE, so the
// square lands in the equally sized target unscaled.
int DeviceStretchRect(plat::Direct3DSurface9* source, const plat::Rect* sourceRect,
                      plat::Direct3DSurface9* destination, const plat::Rect* destinationRect,
                      plat::D3DTEXTUREFILTERTYPE filter);
int DeviceColorFill(plat::Direct3DSurface9* surface, const plat::Rect* rect, plat::D3DCOLOR color);
// MakeMemorySurface asks for plat::D3DPOOL_SYSTEMMEM, where a surface can be locked.
int DeviceCreateOffscreenSurface(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                 plat::D3DPOOL pool, plat::Direct3DSurface9** surface, void** shared);
int DeviceSetRenderTarget(std::uint32_t index, plat::Direct3DSurface9* surface);
int DeviceSetDepthStencilSurface(plat::Direct3DSurface9* surface);
int DeviceGetDepthStencilSurface(plat::Direct3DSurface9** surface);
// Pairs with DeviceEndScene; scenes do not nest.
int DeviceBeginScene();
int DeviceEndScene();
// CreateDepthBuffer clears only the depth, to 1.0, with count 0 and null rects.
int DeviceClear(std::uint32_t count, const plat::Rect* rects, std::uint32_t flags, plat::D3DCOLOR color,
                float z, std::uint32_t stencil);
int DeviceSetTransform(plat::D3DTRANSFORMSTATETYPE state, const plat::D3DMATRIX* matrix);
int DeviceSetViewport(const plat::D3DVIEWPORT9* viewport);
int DeviceSetMaterial(const plat::D3DMATERIAL9* material);
int DeviceGetMaterial(plat::D3DMATERIAL9* material);
int DeviceSetLight(std::uint32_t index, const plat::D3DLIGHT9* light);
int DeviceEnableLight(std::uint32_t index, std::int32_t flag);
int DeviceSetRenderState(plat::D3DRENDERSTATETYPE state, std::uint32_t value);
int DeviceSetTexture(std::uint32_t stage, plat::Direct3DBaseTexture9* texture);
int DeviceSetTextureStageState(std::uint32_t stage, plat::D3DTEXTURESTAGESTATETYPE type, std::uint32_t value);
int DeviceSetSamplerState(std::uint32_t sampler, plat::D3DSAMPLERSTATETYPE type, std::uint32_t value);
int DeviceSetScissorRect(const plat::Rect* rect);
// primitiveCount counts primitives, not vertices: a triangle list of 6 vertices is 2.
int DeviceDrawPrimitiveUP(plat::D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                          std::uint32_t stride);
// indexFormat gives the size of each entry in indices.
int DeviceDrawIndexedPrimitiveUP(plat::D3DPRIMITIVETYPE type, std::uint32_t minIndex,
                                 std::uint32_t vertexCount, std::uint32_t primitiveCount, const void* indices,
                                 plat::D3DFORMAT indexFormat, const void* vertices, std::uint32_t stride);
int DeviceCreateVertexDeclaration(const plat::D3DVERTEXELEMENT9* elements,
                                  plat::Direct3DVertexDeclaration9** declaration);
int DeviceSetVertexDeclaration(plat::Direct3DVertexDeclaration9* declaration);
// fvf bits describe the vertex layout for the fixed-function path.
int DeviceSetFVF(std::uint32_t fvf);
int DeviceCreateVertexShader(const std::uint32_t* code, plat::Direct3DVertexShader9** shader);
int DeviceCreatePixelShader(const std::uint32_t* code, plat::Direct3DPixelShader9** shader);
int DeviceSetVertexShader(plat::Direct3DVertexShader9* shader);
int DeviceSetPixelShader(plat::Direct3DPixelShader9* shader);
int DeviceSetVertexShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count);
int DeviceSetVertexShaderConstantI(std::uint32_t first, const std::int32_t* data, std::uint32_t count);
int DeviceSetVertexShaderConstantB(std::uint32_t first, const std::int32_t* data, std::uint32_t count);
int DeviceSetPixelShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count);
int DeviceSetPixelShaderConstantI(std::uint32_t first, const std::int32_t* data, std::uint32_t count);
int DeviceSetPixelShaderConstantB(std::uint32_t first, const std::int32_t* data, std::uint32_t count);
int TextureGetSurfaceLevel(plat::Direct3DTexture9* texture, std::uint32_t level,
                           plat::Direct3DSurface9** surface);
// level 0 is the largest mip level.
int TextureLockRect(plat::Direct3DTexture9* texture, std::uint32_t level, plat::D3DLOCKED_RECT* locked,
                    const plat::Rect* rect, std::uint32_t flags);
int TextureUnlockRect(plat::Direct3DTexture9* texture, std::uint32_t level);
int SurfaceGetDesc(plat::Direct3DSurface9* surface, plat::D3DSURFACE_DESC* desc);
// The probe locks with plat::D3DLOCK_READONLY or 0 and checks for plat::D3D_OK before touching
// locked.pBits.
int SurfaceLockRect(plat::Direct3DSurface9* surface, plat::D3DLOCKED_RECT* locked, const plat::Rect* rect,
                    std::uint32_t flags);
int SurfaceUnlockRect(plat::Direct3DSurface9* surface);
// data receives a pointer that stays valid only until VertexBufferUnlock.
int VertexBufferLock(plat::Direct3DBuffer9* buffer, std::uint32_t offset, std::uint32_t size, void** data,
                     std::uint32_t flags);
int VertexBufferUnlock(plat::Direct3DBuffer9* buffer);
// The references left on the object.
int ReleaseComObject(plat::Unknown* object);

}  // namespace vorna
