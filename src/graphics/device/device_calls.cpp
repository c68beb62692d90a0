/*
 * Forwards each call to one of three holders. Adapter queries go to g_deviceState.direct3d, so
 * they work before any device is made; device calls go to g_deviceState.device; texture, surface,
 * buffer and release calls go to the object passed in. Nothing is cached or checked on the way, so
 * the matching pointer in g_deviceState must be set before a group is used. Results come back as
 * int; ReleaseComObject instead gives the count that Release returns.
 */
#include "graphics/device/device_calls.h"

#include "graphics/device/device_state.h"

namespace vorna {

// Fills the adapter's driver and description data; flags are passed on unchanged.
int QueryAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                           plat::D3DADAPTER_IDENTIFIER9* identifier) {
    return g_deviceState.direct3d->GetAdapterIdentifier(adapter, flags, identifier);
}

// D3D_OK means format can be made as resourceType with usage on an adapter running adapterFormat.
int CheckAdapterDeviceFormat(std::uint32_t adapter, plat::D3DDEVTYPE deviceType,
                             plat::D3DFORMAT adapterFormat, std::uint32_t usage,
                             plat::D3DRESOURCETYPE resourceType, plat::D3DFORMAT format) {
    return g_deviceState.direct3d->CheckDeviceFormat(adapter, deviceType, adapterFormat, usage, resourceType,
                                                     format);
}

// Tells whether depthFormat can be used together with renderTargetFormat on the adapter.
int CheckAdapterDepthStencilMatch(std::uint32_t adapter, plat::D3DDEVTYPE deviceType,
                                  plat::D3DFORMAT adapterFormat, plat::D3DFORMAT renderTargetFormat,
                                  plat::D3DFORMAT depthFormat) {
    return g_deviceState.direct3d->CheckDepthStencilMatch(adapter, deviceType, adapterFormat,
                                                          renderTargetFormat, depthFormat);
}

// Asks the Direct3D object, so caps can be read before a device exists, unlike DeviceGetCaps.
int QueryAdapterDeviceCaps(std::uint32_t adapter, plat::D3DDEVTYPE deviceType, plat::D3DCAPS9* caps) {
    return g_deviceState.direct3d->GetDeviceCaps(adapter, deviceType, caps);
}

// Nonzero lets GDI dialog boxes show over a full-screen device.
int DeviceSetDialogBoxMode(std::int32_t flag) {
    return g_deviceState.device->SetDialogBoxMode(flag);
}

// The caps of the device that was made, rather than of an adapter.
int DeviceGetCaps(plat::D3DCAPS9* caps) {
    return g_deviceState.device->GetDeviceCaps(caps);
}

// Direct3D adds a reference to the returned surface, so the caller must release it.
int DeviceGetBackBuffer(std::uint32_t swapChain, std::uint32_t index, plat::D3DBACKBUFFER_TYPE type,
                        plat::Direct3DSurface9** surface) {
    return g_deviceState.device->GetBackBuffer(swapChain, index, type, surface);
}

// levels 0 asks Direct3D for the full mipmap chain.
int DeviceCreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                        plat::D3DFORMAT format, plat::D3DPOOL pool, plat::Direct3DTexture9** texture,
                        void** shared) {
    return g_deviceState.device->CreateTexture(width, height, levels, usage, format, pool, texture, shared);
}

// Like DeviceCreateTexture with a third dimension, depth.
int DeviceCreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                              std::uint32_t levels, std::uint32_t usage, plat::D3DFORMAT format,
                              plat::D3DPOOL pool, plat::Direct3DVolumeTexture9** texture, void** shared) {
    return g_deviceState.device->CreateVolumeTexture(width, height, depth, levels, usage, format, pool,
                                                     texture, shared);
}

// length is in bytes; fvf may be 0 when a vertex declaration describes the vertices.
int DeviceCreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, plat::D3DPOOL pool,
                             plat::Direct3DVertexBuffer9** buffer, void** shared) {
    return g_deviceState.device->CreateVertexBuffer(length, usage, fvf, pool, buffer, shared);
}

// format picks 16-bit or 32-bit indices.
int DeviceCreateIndexBuffer(std::uint32_t length, std::uint32_t usage, plat::D3DFORMAT format,
                            plat::D3DPOOL pool, plat::Direct3DIndexBuffer9** buffer, void** shared) {
    return g_deviceState.device->CreateIndexBuffer(length, usage, format, pool, buffer, shared);
}

// lockable nonzero allows LockRect on the target; the probe and the sub back buffer pass 0.
int DeviceCreateRenderTarget(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                             plat::D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                             std::int32_t lockable, plat::Direct3DSurface9** surface, void** shared) {
    return g_deviceState.device->CreateRenderTarget(width, height, format, multiSample, quality, lockable,
                                                    surface, shared);
}

// discard nonzero lets the contents be thrown away after a present; CreateDepthBuffer passes 1.
int DeviceCreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                    plat::D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                    std::int32_t discard, plat::Direct3DSurface9** surface, void** shared) {
    return g_deviceState.device->CreateDepthStencilSurface(width, height, format, multiSample, quality,
                                                           discard, surface, shared);
}

// Copies from a system-memory surface into a default-pool one; a null rect and point copy the
// whole source to the top-left.
int DeviceUpdateSurface(plat::Direct3DSurface9* source, const plat::Rect* sourceRect,
                        plat::Direct3DSurface9* destination, const plat::Point* destinationPoint) {
    return g_deviceState.device->UpdateSurface(source, sourceRect, destination, destinationPoint);
}

// Copies the changed parts of a system-memory texture into a default-pool texture.
int DeviceUpdateTexture(plat::Direct3DBaseTexture9* source, plat::Direct3DBaseTexture9* destination) {
    return g_deviceState.device->UpdateTexture(source, destination);
}

// Copies a whole render target into a system-memory surface of the same size and format, which
// TimeStagedCopy then locks.
int DeviceGetRenderTargetData(plat::Direct3DSurface9* renderTarget, plat::Direct3DSurface9* destination) {
    return g_deviceState.device->GetRenderTargetData(renderTarget, destination);
}

// Null rects stand for whole surfaces; filter decides how a change of size is sampled.
int DeviceStretchRect(plat::Direct3DSurface9* source, const plat::Rect* sourceRect,
                      plat::Direct3DSurface9* destination, const plat::Rect* destinationRect,
                      plat::D3DTEXTUREFILTERTYPE filter) {
    return g_deviceState.device->StretchRect(source, sourceRect, destination, destinationRect, filter);
}

// A null rect fills the whole surface with the colour.
int DeviceColorFill(plat::Direct3DSurface9* surface, const plat::Rect* rect, plat::D3DCOLOR color) {
    return g_deviceState.device->ColorFill(surface, rect, color);
}

// pool decides where the surface lives; the probe asks for system memory so it can lock it.
int DeviceCreateOffscreenSurface(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                 plat::D3DPOOL pool, plat::Direct3DSurface9** surface, void** shared) {
    return g_deviceState.device->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
}

// Index 0 is the main target; Direct3D also resets the viewport to the new target's size.
int DeviceSetRenderTarget(std::uint32_t index, plat::Direct3DSurface9* surface) {
    return g_deviceState.device->SetRenderTarget(index, surface);
}

// Null leaves the device without a depth surface.
int DeviceSetDepthStencilSurface(plat::Direct3DSurface9* surface) {
    return g_deviceState.device->SetDepthStencilSurface(surface);
}

// Adds a reference to the returned surface, which the caller must release.
int DeviceGetDepthStencilSurface(plat::Direct3DSurface9** surface) {
    return g_deviceState.device->GetDepthStencilSurface(surface);
}

// Every draw must fall between a BeginScene and its EndScene.
int DeviceBeginScene() {
    return g_deviceState.device->BeginScene();
}

int DeviceEndScene() {
    return g_deviceState.device->EndScene();
}

// count 0 with null rects clears the whole viewport; flags choose which of target, depth and
// stencil are cleared.
int DeviceClear(std::uint32_t count, const plat::Rect* rects, std::uint32_t flags, plat::D3DCOLOR color,
                float z, std::uint32_t stencil) {
    return g_deviceState.device->Clear(count, rects, flags, color, z, stencil);
}

// state picks the world, view or projection slot.
int DeviceSetTransform(plat::D3DTRANSFORMSTATETYPE state, const plat::D3DMATRIX* matrix) {
    return g_deviceState.device->SetTransform(state, matrix);
}

// Sets the pixel area and depth range that draws map into.
int DeviceSetViewport(const plat::D3DVIEWPORT9* viewport) {
    return g_deviceState.device->SetViewport(viewport);
}

int DeviceSetMaterial(const plat::D3DMATERIAL9* material) {
    return g_deviceState.device->SetMaterial(material);
}

int DeviceGetMaterial(plat::D3DMATERIAL9* material) {
    return g_deviceState.device->GetMaterial(material);
}

// Stores the light at index; it lights nothing until DeviceEnableLight turns it on.
int DeviceSetLight(std::uint32_t index, const plat::D3DLIGHT9* light) {
    return g_deviceState.device->SetLight(index, light);
}

// Nonzero flag turns the light at index on, zero turns it off.
int DeviceEnableLight(std::uint32_t index, std::int32_t flag) {
    return g_deviceState.device->LightEnable(index, flag);
}

int DeviceSetRenderState(plat::D3DRENDERSTATETYPE state, std::uint32_t value) {
    return g_deviceState.device->SetRenderState(state, value);
}

int DeviceSetTexture(std::uint32_t stage, plat::Direct3DBaseTexture9* texture) {
    return g_deviceState.device->SetTexture(stage, texture);
}

int DeviceSetTextureStageState(std::uint32_t stage, plat::D3DTEXTURESTAGESTATETYPE type,
                               std::uint32_t value) {
    return g_deviceState.device->SetTextureStageState(stage, type, value);
}

// Sampler states (filtering, addressing) are set per sampler, apart from the stage states above.
int DeviceSetSamplerState(std::uint32_t sampler, plat::D3DSAMPLERSTATETYPE type, std::uint32_t value) {
    return g_deviceState.device->SetSamplerState(sampler, type, value);
}

// Has effect only while the scissor-test render state is on.
int DeviceSetScissorRect(const plat::Rect* rect) {
    return g_deviceState.device->SetScissorRect(rect);
}

// Vertices are read from caller memory, stride bytes apart, with the layout of the FVF or
// declaration in force.
int DeviceDrawPrimitiveUP(plat::D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                          std::uint32_t stride) {
    return g_deviceState.device->DrawPrimitiveUP(type, primitiveCount, vertices, stride);
}

// minIndex and vertexCount bound the vertices the indices may refer to.
int DeviceDrawIndexedPrimitiveUP(plat::D3DPRIMITIVETYPE type, std::uint32_t minIndex,
                                 std::uint32_t vertexCount, std::uint32_t primitiveCount, const void* indices,
                                 plat::D3DFORMAT indexFormat, const void* vertices, std::uint32_t stride) {
    return g_deviceState.device->DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices,
                                                        indexFormat, vertices, stride);
}

// elements must end with the end-marker element.
int DeviceCreateVertexDeclaration(const plat::D3DVERTEXELEMENT9* elements,
                                  plat::Direct3DVertexDeclaration9** declaration) {
    return g_deviceState.device->CreateVertexDeclaration(elements, declaration);
}

int DeviceSetVertexDeclaration(plat::Direct3DVertexDeclaration9* declaration) {
    return g_deviceState.device->SetVertexDeclaration(declaration);
}

// Replaces any vertex declaration in force, as DeviceSetVertexDeclaration replaces the FVF.
int DeviceSetFVF(std::uint32_t fvf) {
    return g_deviceState.device->SetFVF(fvf);
}

// code is the compiled shader token stream.
int DeviceCreateVertexShader(const std::uint32_t* code, plat::Direct3DVertexShader9** shader) {
    return g_deviceState.device->CreateVertexShader(code, shader);
}

int DeviceCreatePixelShader(const std::uint32_t* code, plat::Direct3DPixelShader9** shader) {
    return g_deviceState.device->CreatePixelShader(code, shader);
}

int DeviceSetVertexShader(plat::Direct3DVertexShader9* shader) {
    return g_deviceState.device->SetVertexShader(shader);
}

int DeviceSetPixelShader(plat::Direct3DPixelShader9* shader) {
    return g_deviceState.device->SetPixelShader(shader);
}

// count is in registers of four floats.
int DeviceSetVertexShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) {
    return g_deviceState.device->SetVertexShaderConstantF(first, data, count);
}

// count is in registers of four ints.
int DeviceSetVertexShaderConstantI(std::uint32_t first, const std::int32_t* data, std::uint32_t count) {
    return g_deviceState.device->SetVertexShaderConstantI(first, data, count);
}

// count is the number of booleans.
int DeviceSetVertexShaderConstantB(std::uint32_t first, const std::int32_t* data, std::uint32_t count) {
    return g_deviceState.device->SetVertexShaderConstantB(first, data, count);
}

// Same units as the vertex-shader forms.
int DeviceSetPixelShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) {
    return g_deviceState.device->SetPixelShaderConstantF(first, data, count);
}

int DeviceSetPixelShaderConstantI(std::uint32_t first, const std::int32_t* data, std::uint32_t count) {
    return g_deviceState.device->SetPixelShaderConstantI(first, data, count);
}

int DeviceSetPixelShaderConstantB(std::uint32_t first, const std::int32_t* data, std::uint32_t count) {
    return g_deviceState.device->SetPixelShaderConstantB(first, data, count);
}

// Adds a reference to the surface of the level, which the caller must release.
int TextureGetSurfaceLevel(plat::Direct3DTexture9* texture, std::uint32_t level,
                           plat::Direct3DSurface9** surface) {
    return texture->GetSurfaceLevel(level, surface);
}

// A null rect locks the whole level; rows in locked are Pitch bytes apart.
int TextureLockRect(plat::Direct3DTexture9* texture, std::uint32_t level, plat::D3DLOCKED_RECT* locked,
                    const plat::Rect* rect, std::uint32_t flags) {
    return texture->LockRect(level, locked, rect, flags);
}

int TextureUnlockRect(plat::Direct3DTexture9* texture, std::uint32_t level) {
    return texture->UnlockRect(level);
}

int SurfaceGetDesc(plat::Direct3DSurface9* surface, plat::D3DSURFACE_DESC* desc) {
    return surface->GetDesc(desc);
}

// A null rect locks the whole surface; every successful lock must be matched by SurfaceUnlockRect
// before the device uses the surface again.
int SurfaceLockRect(plat::Direct3DSurface9* surface, plat::D3DLOCKED_RECT* locked, const plat::Rect* rect,
                    std::uint32_t flags) {
    return surface->LockRect(locked, rect, flags);
}

int SurfaceUnlockRect(plat::Direct3DSurface9* surface) {
    return surface->UnlockRect();
}

// offset and size both 0 lock the whole buffer.
int VertexBufferLock(plat::Direct3DBuffer9* buffer, std::uint32_t offset, std::uint32_t size, void** data,
                     std::uint32_t flags) {
    return buffer->Lock(offset, size, data, flags);
}

int VertexBufferUnlock(plat::Direct3DBuffer9* buffer) {
    return buffer->Unlock();
}

// The object may be freed once the count reaches 0, so the pointer must not be used after this
// call.
int ReleaseComObject(plat::Unknown* object) {
    return static_cast<int>(object->Release());
}

}  // namespace vorna
