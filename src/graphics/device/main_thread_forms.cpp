#include "graphics/device/main_thread_forms.h"

#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"

namespace vorna {

namespace {

struct ReleaseComObjectArguments {
    plat::Unknown* object;
};

struct CreateRenderTargetArguments {
    std::uint32_t width;
    std::uint32_t height;
    plat::D3DFORMAT format;
    plat::D3DMULTISAMPLE_TYPE multiSample;
    std::uint32_t quality;
    std::int32_t lockable;
    plat::Direct3DSurface9** surface;
    void** shared;
};

struct CreateDepthStencilArguments {
    std::uint32_t width;
    std::uint32_t height;
    plat::D3DFORMAT format;
    plat::D3DMULTISAMPLE_TYPE multiSample;
    std::uint32_t quality;
    std::int32_t discard;
    plat::Direct3DSurface9** surface;
    void** shared;
};

struct CreateTextureArguments {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t levels;
    std::uint32_t usage;
    plat::D3DFORMAT format;
    plat::D3DPOOL pool;
    plat::Direct3DTexture9** texture;
    void** shared;
};

struct ColorFillArguments {
    plat::Direct3DSurface9* surface;
    const plat::Rect* rect;
    plat::D3DCOLOR color;
};

struct CreateOffscreenSurfaceArguments {
    std::uint32_t width;
    std::uint32_t height;
    plat::D3DFORMAT format;
    plat::D3DPOOL pool;
    plat::Direct3DSurface9** surface;
    void** shared;
};

struct UpdateSurfaceArguments {
    plat::Direct3DSurface9* source;
    const plat::Rect* sourceRect;
    plat::Direct3DSurface9* destination;
    const plat::Point* destinationPoint;
};

struct UpdateTextureArguments {
    plat::Direct3DBaseTexture9* source;
    plat::Direct3DBaseTexture9* destination;
};

struct CreateVertexShaderArguments {
    const std::uint32_t* code;
    plat::Direct3DVertexShader9** shader;
};

struct CreatePixelShaderArguments {
    const std::uint32_t* code;
    plat::Direct3DPixelShader9** shader;
};

struct CreateVertexBufferArguments {
    std::uint32_t length;
    std::uint32_t usage;
    std::uint32_t fvf;
    plat::D3DPOOL pool;
    plat::Direct3DVertexBuffer9** buffer;
};

struct CreateIndexBufferArguments {
    std::uint32_t length;
    std::uint32_t usage;
    plat::D3DFORMAT format;
    plat::D3DPOOL pool;
    plat::Direct3DIndexBuffer9** buffer;
};

struct GetSurfaceLevelArguments {
    plat::Direct3DTexture9* texture;
    std::uint32_t level;
    plat::Direct3DSurface9** surface;
};

struct LockTextureArguments {
    plat::Direct3DTexture9* texture;
    std::uint32_t level;
    plat::D3DLOCKED_RECT* locked;
    const plat::Rect* rect;
    std::uint32_t flags;
};

struct UnlockTextureArguments {
    plat::Direct3DTexture9* texture;
    std::uint32_t level;
};

struct LockSurfaceArguments {
    plat::Direct3DSurface9* surface;
    plat::D3DLOCKED_RECT* locked;
    const plat::Rect* rect;
    std::uint32_t flags;
};

struct UnlockSurfaceArguments {
    plat::Direct3DSurface9* surface;
};

struct LockVertexBufferArguments {
    plat::Direct3DBuffer9* buffer;
    std::uint32_t offset;
    std::uint32_t size;
    void** data;
    std::uint32_t flags;
};

struct UnlockVertexBufferArguments {
    plat::Direct3DBuffer9* buffer;
};

}  // namespace

int RunReleaseComObjectRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const ReleaseComObjectArguments*>(request->data);
    return ReleaseComObject(a.object);
}

int ReleaseComObjectViaMainThread(plat::Unknown* object, int onWorker) {
    ReleaseComObjectArguments arguments{object};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunReleaseComObjectRequest(&direct);
    }
    MAINTHREADCALL request{RunReleaseComObjectRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunCreateRenderTargetRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const CreateRenderTargetArguments*>(request->data);
    return DeviceCreateRenderTarget(a.width, a.height, a.format, a.multiSample, a.quality, a.lockable,
                                    a.surface, a.shared);
}

int CreateRenderTargetViaMainThread(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                    plat::D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                    std::int32_t lockable, plat::Direct3DSurface9** surface, void** shared,
                                    int onWorker) {
    CreateRenderTargetArguments arguments{width,   height,   format,  multiSample,
                                          quality, lockable, surface, shared};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunCreateRenderTargetRequest(&direct);
    }
    MAINTHREADCALL request{RunCreateRenderTargetRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunCreateDepthStencilRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const CreateDepthStencilArguments*>(request->data);
    return DeviceCreateDepthStencilSurface(a.width, a.height, a.format, a.multiSample, a.quality, a.discard,
                                           a.surface, a.shared);
}

int CreateDepthStencilViaMainThread(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                    plat::D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                    std::int32_t discard, plat::Direct3DSurface9** surface, void** shared,
                                    int onWorker) {
    CreateDepthStencilArguments arguments{width,   height,  format,  multiSample,
                                          quality, discard, surface, shared};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunCreateDepthStencilRequest(&direct);
    }
    MAINTHREADCALL request{RunCreateDepthStencilRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunCreateTextureRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const CreateTextureArguments*>(request->data);
    return DeviceCreateTexture(a.width, a.height, a.levels, a.usage, a.format, a.pool, a.texture, a.shared);
}

int CreateTextureViaMainThread(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                               std::uint32_t usage, plat::D3DFORMAT format, plat::D3DPOOL pool,
                               plat::Direct3DTexture9** texture, void** shared, int onWorker) {
    CreateTextureArguments arguments{width, height, levels, usage, format, pool, texture, shared};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunCreateTextureRequest(&direct);
    }
    MAINTHREADCALL request{RunCreateTextureRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunColorFillRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const ColorFillArguments*>(request->data);
    return (DeviceColorFill(a.surface, a.rect, a.color), 0);
}

int ColorFillViaMainThread(plat::Direct3DSurface9* surface, const plat::Rect* rect, plat::D3DCOLOR color,
                           int onWorker) {
    ColorFillArguments arguments{surface, rect, color};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunColorFillRequest(&direct);
    }
    MAINTHREADCALL request{RunColorFillRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunCreateOffscreenSurfaceRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const CreateOffscreenSurfaceArguments*>(request->data);
    return DeviceCreateOffscreenSurface(a.width, a.height, a.format, a.pool, a.surface, a.shared);
}

int CreateOffscreenSurfaceViaMainThread(std::uint32_t width, std::uint32_t height, plat::D3DFORMAT format,
                                        plat::D3DPOOL pool, plat::Direct3DSurface9** surface, void** shared,
                                        int onWorker) {
    CreateOffscreenSurfaceArguments arguments{width, height, format, pool, surface, shared};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunCreateOffscreenSurfaceRequest(&direct);
    }
    MAINTHREADCALL request{RunCreateOffscreenSurfaceRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunUpdateSurfaceRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const UpdateSurfaceArguments*>(request->data);
    return DeviceUpdateSurface(a.source, a.sourceRect, a.destination, a.destinationPoint);
}

int UpdateSurfaceViaMainThread(plat::Direct3DSurface9* source, const plat::Rect* sourceRect,
                               plat::Direct3DSurface9* destination, const plat::Point* destinationPoint,
                               int onWorker) {
    UpdateSurfaceArguments arguments{source, sourceRect, destination, destinationPoint};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunUpdateSurfaceRequest(&direct);
    }
    MAINTHREADCALL request{RunUpdateSurfaceRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunUpdateTextureRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const UpdateTextureArguments*>(request->data);
    return DeviceUpdateTexture(a.source, a.destination);
}

int UpdateTextureViaMainThread(plat::Direct3DBaseTexture9* source, plat::Direct3DBaseTexture9* destination,
                               int onWorker) {
    UpdateTextureArguments arguments{source, destination};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunUpdateTextureRequest(&direct);
    }
    MAINTHREADCALL request{RunUpdateTextureRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunCreateVertexShaderRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const CreateVertexShaderArguments*>(request->data);
    return DeviceCreateVertexShader(a.code, a.shader);
}

int CreateVertexShaderViaMainThread(const std::uint32_t* code, plat::Direct3DVertexShader9** shader,
                                    int onWorker) {
    CreateVertexShaderArguments arguments{code, shader};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunCreateVertexShaderRequest(&direct);
    }
    MAINTHREADCALL request{RunCreateVertexShaderRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunCreatePixelShaderRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const CreatePixelShaderArguments*>(request->data);
    return DeviceCreatePixelShader(a.code, a.shader);
}

int CreatePixelShaderViaMainThread(const std::uint32_t* code, plat::Direct3DPixelShader9** shader,
                                   int onWorker) {
    CreatePixelShaderArguments arguments{code, shader};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunCreatePixelShaderRequest(&direct);
    }
    MAINTHREADCALL request{RunCreatePixelShaderRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunCreateVertexBufferRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const CreateVertexBufferArguments*>(request->data);
    return DeviceExists() == 0 ||
                   plat::Failed(DeviceCreateVertexBuffer(a.length, a.usage, a.fvf, a.pool, a.buffer, nullptr))
               ? -1
               : 0;
}

int CreateVertexBufferViaMainThread(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                    plat::D3DPOOL pool, plat::Direct3DVertexBuffer9** buffer, int onWorker) {
    CreateVertexBufferArguments arguments{length, usage, fvf, pool, buffer};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunCreateVertexBufferRequest(&direct);
    }
    MAINTHREADCALL request{RunCreateVertexBufferRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunCreateIndexBufferRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const CreateIndexBufferArguments*>(request->data);
    return DeviceExists() == 0 || plat::Failed(DeviceCreateIndexBuffer(a.length, a.usage, a.format, a.pool,
                                                                       a.buffer, nullptr))
               ? -1
               : 0;
}

int CreateIndexBufferViaMainThread(std::uint32_t length, std::uint32_t usage, plat::D3DFORMAT format,
                                   plat::D3DPOOL pool, plat::Direct3DIndexBuffer9** buffer, int onWorker) {
    CreateIndexBufferArguments arguments{length, usage, format, pool, buffer};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunCreateIndexBufferRequest(&direct);
    }
    MAINTHREADCALL request{RunCreateIndexBufferRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunGetSurfaceLevelRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const GetSurfaceLevelArguments*>(request->data);
    return TextureGetSurfaceLevel(a.texture, a.level, a.surface);
}

int GetSurfaceLevelViaMainThread(plat::Direct3DTexture9* texture, std::uint32_t level,
                                 plat::Direct3DSurface9** surface, int onWorker) {
    GetSurfaceLevelArguments arguments{texture, level, surface};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunGetSurfaceLevelRequest(&direct);
    }
    MAINTHREADCALL request{RunGetSurfaceLevelRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunLockTextureRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const LockTextureArguments*>(request->data);
    return TextureLockRect(a.texture, a.level, a.locked, a.rect, a.flags);
}

int LockTextureViaMainThread(plat::Direct3DTexture9* texture, std::uint32_t level,
                             plat::D3DLOCKED_RECT* locked, const plat::Rect* rect, std::uint32_t flags,
                             int onWorker) {
    LockTextureArguments arguments{texture, level, locked, rect, flags};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunLockTextureRequest(&direct);
    }
    MAINTHREADCALL request{RunLockTextureRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunUnlockTextureRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const UnlockTextureArguments*>(request->data);
    return TextureUnlockRect(a.texture, a.level);
}

int UnlockTextureViaMainThread(plat::Direct3DTexture9* texture, std::uint32_t level, int onWorker) {
    UnlockTextureArguments arguments{texture, level};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunUnlockTextureRequest(&direct);
    }
    MAINTHREADCALL request{RunUnlockTextureRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunLockSurfaceRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const LockSurfaceArguments*>(request->data);
    return SurfaceLockRect(a.surface, a.locked, a.rect, a.flags);
}

int LockSurfaceViaMainThread(plat::Direct3DSurface9* surface, plat::D3DLOCKED_RECT* locked,
                             const plat::Rect* rect, std::uint32_t flags, int onWorker) {
    LockSurfaceArguments arguments{surface, locked, rect, flags};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunLockSurfaceRequest(&direct);
    }
    MAINTHREADCALL request{RunLockSurfaceRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunUnlockSurfaceRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const UnlockSurfaceArguments*>(request->data);
    return (SurfaceUnlockRect(a.surface), 0);
}

int UnlockSurfaceViaMainThread(plat::Direct3DSurface9* surface, int onWorker) {
    UnlockSurfaceArguments arguments{surface};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunUnlockSurfaceRequest(&direct);
    }
    MAINTHREADCALL request{RunUnlockSurfaceRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunLockVertexBufferRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const LockVertexBufferArguments*>(request->data);
    return VertexBufferLock(a.buffer, a.offset, a.size, a.data, a.flags);
}

int LockVertexBufferViaMainThread(plat::Direct3DBuffer9* buffer, std::uint32_t offset, std::uint32_t size,
                                  void** data, std::uint32_t flags, int onWorker) {
    LockVertexBufferArguments arguments{buffer, offset, size, data, flags};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunLockVertexBufferRequest(&direct);
    }
    MAINTHREADCALL request{RunLockVertexBufferRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

int RunUnlockVertexBufferRequest(MAINTHREADCALL* request) {
    const auto& a = *static_cast<const UnlockVertexBufferArguments*>(request->data);
    return (VertexBufferUnlock(a.buffer), 0);
}

int UnlockVertexBufferViaMainThread(plat::Direct3DBuffer9* buffer, int onWorker) {
    UnlockVertexBufferArguments arguments{buffer};
    if (onWorker == 0) {
        MAINTHREADCALL direct{nullptr, 0, 0, &arguments};
        return RunUnlockVertexBufferRequest(&direct);
    }
    MAINTHREADCALL request{RunUnlockVertexBufferRequest, 0, 0, &arguments};
    return CallOnMainThread(&request);
}

}  // namespace vorna
