// The main-thread forms of the device calls that graph, shader, buffer and movie code makes while it may
// run inside a background-loading job: each takes the device call's arguments and a trailing on-worker
// flag. Clear, it calls the device at once; set, it hands the call to the main thread (CallOnMainThread)
// and returns the result produced there. Out-parameters are written by the main thread while the worker
// waits. A lock taken through the main thread must be undone through it too.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

int ReleaseComObjectViaMainThread(plat::Unknown* object, int onWorker);
int CreateRenderTargetViaMainThread(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                    plat::D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                    std::int32_t lockable, plat::Direct3DSurface9** surface, void** shared,
                                    int onWorker);
int CreateDepthStencilViaMainThread(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                    plat::D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                    std::int32_t discard, plat::Direct3DSurface9** surface, void** shared,
                                    int onWorker);
int CreateTextureViaMainThread(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                               std::uint32_t usage, plat::D3DFORMAT format, plat::D3DPOOL pool,
                               plat::Direct3DTexture9** texture, void** shared, int onWorker);
int FindSupportedMultiSampleViaMainThread(int format, int* count, int* quality, int exact, int onWorker);
int ColorFillViaMainThread(plat::Direct3DSurface9* surface, const plat::Rect* rect, plat::D3DCOLOR color,
                           int onWorker);
int CreateOffscreenSurfaceViaMainThread(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                        plat::D3DPOOL pool, plat::Direct3DSurface9** surface, void** shared,
                                        int onWorker);
int UpdateSurfaceViaMainThread(plat::Direct3DSurface9* source, const plat::Rect* sourceRect,
                               plat::Direct3DSurface9* destination, const plat::Point* destinationPoint,
                               int onWorker);
int UpdateTextureViaMainThread(plat::Direct3DBaseTexture9* source, plat::Direct3DBaseTexture9* destination,
                               int onWorker);
int CreateVertexShaderViaMainThread(const std::uint32_t* code, plat::Direct3DVertexShader9** shader,
                                    int onWorker);
int CreatePixelShaderViaMainThread(const std::uint32_t* code, plat::Direct3DPixelShader9** shader,
                                   int onWorker);
int CreateVertexBufferViaMainThread(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                    plat::D3DPOOL pool, plat::Direct3DVertexBuffer9** buffer, int onWorker);
int CreateIndexBufferViaMainThread(std::uint32_t length, std::uint32_t usage, plat::D3DFORMAT format,
                                   plat::D3DPOOL pool, plat::Direct3DIndexBuffer9** buffer, int onWorker);
int GetSurfaceLevelViaMainThread(plat::Direct3DTexture9* texture, std::uint32_t level,
                                 plat::Direct3DSurface9** surface, int onWorker);
int LockTextureViaMainThread(plat::Direct3DTexture9* texture, std::uint32_t level,
                             plat::D3DLOCKED_RECT* locked, const plat::Rect* rect, std::uint32_t flags,
                             int onWorker);
int UnlockTextureViaMainThread(plat::Direct3DTexture9* texture, std::uint32_t level, int onWorker);
int LockSurfaceViaMainThread(plat::Direct3DSurface9* surface, plat::D3DLOCKED_RECT* locked,
                             const plat::Rect* rect, std::uint32_t flags, int onWorker);
int UnlockSurfaceViaMainThread(plat::Direct3DSurface9* surface, int onWorker);
int LockVertexBufferViaMainThread(plat::Direct3DBuffer9* buffer, std::uint32_t offset, std::uint32_t size,
                                  void** data, std::uint32_t flags, int onWorker);
int UnlockVertexBufferViaMainThread(plat::Direct3DBuffer9* buffer, int onWorker);

}  // namespace vorna
