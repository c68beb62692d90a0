/*
 * Wraps device calls so that they can be made from a background-loading thread: every function
 * hands its work to CallOnMainThreadIfWorker, which runs it at once or on the main thread
 * depending on onWorker. Most forms capture their arguments by reference in a lambda. Creating a
 * texture and finding multisample support instead pack their arguments into a struct in the
 * caller's frame and pass a plain callback with its address. Either way the captured locals have
 * to outlive the call, and they do because the worker waits for the result.
 */
#include "graphics/device/main_thread_forms.h"

#include "core/async/main_thread_call.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"

namespace vorna {

namespace {

// Carries DeviceCreateTexture's arguments through MAINTHREADCALL::data; texture and shared are the
// caller's out-parameters, written on whichever thread runs the call.
struct CREATETEXTUREARGS {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t levels;
    std::uint32_t usage;
    plat::D3DFORMAT format;
    plat::D3DPOOL pool;
    plat::Direct3DTexture9** texture;
    void** shared;
};

// request->data points at the CREATETEXTUREARGS in CreateTextureViaMainThread's frame; the device
// result becomes the call's result.
int RunCreateTextureRequest(MAINTHREADCALL* request) {
    const auto& args = *static_cast<const CREATETEXTUREARGS*>(request->data);
    return DeviceCreateTexture(args.width, args.height, args.levels, args.usage, args.format, args.pool,
                               args.texture, args.shared);
}

// count and quality point at the caller's variables, so whatever FindSupportedMultiSample writes
// there reaches the caller.
struct MULTISAMPLEARGS {
    int format;
    int* count;
    int* quality;
    int exact;
};

// FindSupportedMultiSample's result is passed back unchanged.
int RunFindSupportedMultiSampleRequest(MAINTHREADCALL* request) {
    const auto& args = *static_cast<const MULTISAMPLEARGS*>(request->data);
    return FindSupportedMultiSample(args.format, args.count, args.quality, args.exact);
}

}  // namespace

// object is captured by reference; it stays in this frame until CallOnMainThreadIfWorker returns.
int ReleaseComObjectViaMainThread(plat::Unknown* object, int onWorker) {
    return CallOnMainThreadIfWorker(onWorker, [&] { return ReleaseComObject(object); });
}

int CreateRenderTargetViaMainThread(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                    plat::D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                    std::int32_t lockable, plat::Direct3DSurface9** surface, void** shared,
                                    int onWorker) {
    // The device's result code comes back as the int result.
    return CallOnMainThreadIfWorker(onWorker, [&] {
        return DeviceCreateRenderTarget(width, height, format, multiSample, quality, lockable, surface,
                                        shared);
    });
}

int CreateDepthStencilViaMainThread(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                    plat::D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                    std::int32_t discard, plat::Direct3DSurface9** surface, void** shared,
                                    int onWorker) {
    return CallOnMainThreadIfWorker(onWorker, [&] {
        return DeviceCreateDepthStencilSurface(width, height, format, multiSample, quality, discard, surface,
                                               shared);
    });
}

int CreateTextureViaMainThread(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                               std::uint32_t usage, plat::D3DFORMAT format, plat::D3DPOOL pool,
                               plat::Direct3DTexture9** texture, void** shared, int onWorker) {
    CREATETEXTUREARGS args{width, height, levels, usage, format, pool, texture, shared};
    // args lives in this frame, and the callback reads it through request->data before
    // CallOnMainThreadIfWorker returns.
    return CallOnMainThreadIfWorker(onWorker, RunCreateTextureRequest, &args);
}

int FindSupportedMultiSampleViaMainThread(int format, int* count, int* quality, int exact, int onWorker) {
    MULTISAMPLEARGS args{format, count, quality, exact};
    // Same pattern as texture creation: the struct holds the caller's pointers, not copies of
    // their values.
    return CallOnMainThreadIfWorker(onWorker, RunFindSupportedMultiSampleRequest, &args);
}

int ColorFillViaMainThread(plat::Direct3DSurface9* surface, const plat::Rect* rect, plat::D3DCOLOR color,
                           int onWorker) {
    // The lambda answers 0 whatever the fill did, so the form cannot report a failed fill.
    return CallOnMainThreadIfWorker(onWorker, [&] {
        DeviceColorFill(surface, rect, color);
        return 0;
    });
}

int CreateOffscreenSurfaceViaMainThread(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                        plat::D3DPOOL pool, plat::Direct3DSurface9** surface, void** shared,
                                        int onWorker) {
    return CallOnMainThreadIfWorker(
        onWorker, [&] { return DeviceCreateOffscreenSurface(width, height, format, pool, surface, shared); });
}

int UpdateSurfaceViaMainThread(plat::Direct3DSurface9* source, const plat::Rect* sourceRect,
                               plat::Direct3DSurface9* destination, const plat::Point* destinationPoint,
                               int onWorker) {
    return CallOnMainThreadIfWorker(
        onWorker, [&] { return DeviceUpdateSurface(source, sourceRect, destination, destinationPoint); });
}

int UpdateTextureViaMainThread(plat::Direct3DBaseTexture9* source, plat::Direct3DBaseTexture9* destination,
                               int onWorker) {
    return CallOnMainThreadIfWorker(onWorker, [&] { return DeviceUpdateTexture(source, destination); });
}

int CreateVertexShaderViaMainThread(const std::uint32_t* code, plat::Direct3DVertexShader9** shader,
                                    int onWorker) {
    return CallOnMainThreadIfWorker(onWorker, [&] { return DeviceCreateVertexShader(code, shader); });
}

int CreatePixelShaderViaMainThread(const std::uint32_t* code, plat::Direct3DPixelShader9** shader,
                                   int onWorker) {
    return CallOnMainThreadIfWorker(onWorker, [&] { return DeviceCreatePixelShader(code, shader); });
}

// Buffers answer 0 or -1 (also without a device) rather than the device's result.
int CreateVertexBufferViaMainThread(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                    plat::D3DPOOL pool, plat::Direct3DVertexBuffer9** buffer, int onWorker) {
    // The device check runs inside the lambda, on the thread that makes the call; the shared
    // handle is always passed as null.
    return CallOnMainThreadIfWorker(onWorker, [&] {
        return DeviceExists() == 0 ||
                       plat::Failed(DeviceCreateVertexBuffer(length, usage, fvf, pool, buffer, nullptr))
                   ? -1
                   : 0;
    });
}

int CreateIndexBufferViaMainThread(std::uint32_t length, std::uint32_t usage, plat::D3DFORMAT format,
                                   plat::D3DPOOL pool, plat::Direct3DIndexBuffer9** buffer, int onWorker) {
    return CallOnMainThreadIfWorker(onWorker, [&] {
        // Same rule as vertex buffers: -1 with no device or a failed creation, else 0.
        return DeviceExists() == 0 ||
                       plat::Failed(DeviceCreateIndexBuffer(length, usage, format, pool, buffer, nullptr))
                   ? -1
                   : 0;
    });
}

int GetSurfaceLevelViaMainThread(plat::Direct3DTexture9* texture, std::uint32_t level,
                                 plat::Direct3DSurface9** surface, int onWorker) {
    return CallOnMainThreadIfWorker(onWorker,
                                    [&] { return TextureGetSurfaceLevel(texture, level, surface); });
}

// The mapped pointer and pitch land in the caller's D3DLOCKED_RECT, and they stay usable only
// until the matching unlock.
int LockTextureViaMainThread(plat::Direct3DTexture9* texture, std::uint32_t level,
                             plat::D3DLOCKED_RECT* locked, const plat::Rect* rect, std::uint32_t flags,
                             int onWorker) {
    return CallOnMainThreadIfWorker(onWorker,
                                    [&] { return TextureLockRect(texture, level, locked, rect, flags); });
}

int UnlockTextureViaMainThread(plat::Direct3DTexture9* texture, std::uint32_t level, int onWorker) {
    return CallOnMainThreadIfWorker(onWorker, [&] { return TextureUnlockRect(texture, level); });
}

int LockSurfaceViaMainThread(plat::Direct3DSurface9* surface, plat::D3DLOCKED_RECT* locked,
                             const plat::Rect* rect, std::uint32_t flags, int onWorker) {
    return CallOnMainThreadIfWorker(onWorker, [&] { return SurfaceLockRect(surface, locked, rect, flags); });
}

int UnlockSurfaceViaMainThread(plat::Direct3DSurface9* surface, int onWorker) {
    // The unlock's outcome is not passed on; the lambda answers 0.
    return CallOnMainThreadIfWorker(onWorker, [&] {
        SurfaceUnlockRect(surface);
        return 0;
    });
}

int LockVertexBufferViaMainThread(plat::Direct3DBuffer9* buffer, std::uint32_t offset, std::uint32_t size,
                                  void** data, std::uint32_t flags, int onWorker) {
    // data receives the mapped pointer for the requested offset and size.
    return CallOnMainThreadIfWorker(onWorker,
                                    [&] { return VertexBufferLock(buffer, offset, size, data, flags); });
}

int UnlockVertexBufferViaMainThread(plat::Direct3DBuffer9* buffer, int onWorker) {
    // The unlock's outcome is not passed on; the lambda answers 0.
    return CallOnMainThreadIfWorker(onWorker, [&] {
        VertexBufferUnlock(buffer);
        return 0;
    });
}

}  // namespace vorna
