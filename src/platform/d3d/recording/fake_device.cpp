/*
 * Implements the recording fake over the shared device base. A process-wide FakeWorld holds the
 * configuration, the failure counters, the cooperative level and the call log, and every fake
 * Direct3D object and device reads and writes that one record. FakeDirect3D::CreateDevice
 * validates the request, then either uses up a pending creation failure or builds a FakeDevice
 * with caps from the configured profile. The device keeps every texture and surface in memory and
 * runs its copies, stretches, fills and clears on those PixelPlanes, while draws and presents
 * succeed with no effect. Each traced call is appended to the log, which the free functions below
 * read, count and clear.
 */
#include "platform/d3d/recording/fake_device.h"

#include <algorithm>
#include <iterator>

#include "platform/d3d/device_base.h"
#include "platform/d3d/direct3d_base.h"

namespace plat {

namespace {

// Shared by all fake objects; ConfigureFakeDirect3D must run before CreateFakeDirect3D for its
// profile to be used, since the profile is read when the object is made.
struct FakeWorld {
    FakeDeviceConfig config;
    // Pending CreateDevice failures: a positive count goes down by one per failure, a negative one
    // never changes so every creation fails, and 0 lets creations through.
    int creationsLeftToFail = 0;
    std::vector<DeviceCall> calls;
    // Pending storage failures, used up one per MakeTextureStorage or MakeSurfaceStorage call.
    int resourceFailures = 0;
    HRESULT cooperativeLevel = D3D_OK;
};

FakeWorld& World() {
    // Allocated once and never deleted, so the record stays usable by objects released during
    // static destruction.
    static FakeWorld* world = new FakeWorld;
    return *world;
}

// Uses up one pending failure: with resourceFailures 2, the next two storage requests fail and the
// third succeeds.
bool TakeResourceFailure() {
    if (World().resourceFailures == 0) return false;
    --World().resourceFailures;
    return true;
}

class FakeDevice final : public DeviceBase {
  public:
    FakeDevice(Direct3D9* direct3d, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps)
        : DeviceBase(direct3d, parameters, caps) {}
    using DeviceBase::Initialize;

  protected:
    // Every pool and surface kind is held in memory, which the Plane() dereferences in the methods
    // below rely on.
    bool KeepsTextureInMemory(D3DPOOL, std::uint32_t) const override { return true; }
    bool KeepsSurfaceInMemory(SurfaceKind, D3DPOOL) const override { return true; }

    HRESULT MakeTextureStorage(TextureObject&) override {
        return TakeResourceFailure() ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
    }
    HRESULT MakeSurfaceStorage(SurfaceObject&, SurfaceKind) override {
        return TakeResourceFailure() ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
    }

    HRESULT CopyIntoSurface(SurfaceBase& source, const Rect& sourceRect, SurfaceBase& destination,
                            Point at) override {
        CopyPlaneRect(*source.Plane(), sourceRect, *destination.Plane(), at);
        return D3D_OK;
    }

    // Copies as many levels as the destination has, each whole source level to the destination's
    // origin, so the source needs at least that many levels.
    HRESULT CopyTextureLevels(TextureObject& source, TextureObject& destination) override {
        for (int level = 0; level < destination.Levels(); ++level) {
            PixelPlane& from = *source.Level(level).Plane();
            CopyPlaneRect(from, from.Bounds(), *destination.Level(level).Plane(), Point{0, 0});
        }
        return D3D_OK;
    }

    HRESULT ReadRenderTarget(SurfaceBase& source, SurfaceBase& destination) override {
        CopyPlaneRect(*source.Plane(), source.Bounds(), *destination.Plane(), Point{0, 0});
        return D3D_OK;
    }

    HRESULT StretchSurface(SurfaceBase& source, const Rect& sourceRect, SurfaceBase& destination,
                           const Rect& destinationRect, D3DTEXTUREFILTERTYPE) override {
        StretchPlaneRect(*source.Plane(), sourceRect, *destination.Plane(), destinationRect);
        return D3D_OK;
    }

    HRESULT FillSurface(SurfaceBase& surface, const Rect& rect, D3DCOLOR color) override {
        FillPlaneRect(*surface.Plane(), rect, color);
        return D3D_OK;
    }

    // Only colour clears touch pixels: without D3DCLEAR_TARGET the call succeeds with no effect,
    // and the depth and stencil values are ignored. Each rect is filled on render target 0.
    HRESULT ClearTargets(const std::vector<Rect>& rects, std::uint32_t flags, D3DCOLOR color, float,
                         std::uint32_t) override {
        if ((flags & D3DCLEAR_TARGET) == 0) return D3D_OK;
        PixelPlane& target = *RenderTarget(0)->Plane();
        for (const Rect& rect : rects) FillPlaneRect(target, rect, color);
        return D3D_OK;
    }

    HRESULT DrawVertices(const DrawCall&) override { return D3D_OK; }
    HRESULT PresentBackBuffer(const Rect*, const Rect*, WindowHandle) override { return D3D_OK; }
    HRESULT CooperativeLevel() override { return World().cooperativeLevel; }

    // Arguments beyond the capacity of call.args are dropped, and data bytes, when given, are
    // copied so the log does not depend on the caller's buffer.
    void Trace(DeviceOp op, std::initializer_list<std::uint32_t> args, const void* object, const void* data,
               std::size_t bytes) override {
        DeviceCall call{op, {}, object, {}};
        std::copy_n(args.begin(), std::min<std::size_t>(args.size(), std::size(call.args)), call.args);
        if (data != nullptr) {
            const auto* first = static_cast<const std::uint8_t*>(data);
            call.data.assign(first, first + bytes);
        }
        World().calls.push_back(std::move(call));
    }
};

class FakeDirect3D final : public Direct3DBase {
  public:
    explicit FakeDirect3D(const AdapterProfile& profile) : Direct3DBase(profile, "recording device") {}

    HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE deviceType, WindowHandle /*focusWindow*/,
                         std::uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                         Direct3DDevice9** device) override {
        // Validation comes before the failure counter, so an invalid request does not use up a
        // configured failure.
        const HRESULT check = CheckDeviceRequest(adapter, deviceType, behaviorFlags, parameters, device);
        if (Failed(check)) return check;
        FakeWorld& world = World();
        // With failingDeviceCreations 2, the first two valid requests return D3DERR_NOTAVAILABLE
        // and the third makes a device; with -1 they all fail.
        if (world.creationsLeftToFail != 0) {
            if (world.creationsLeftToFail > 0) --world.creationsLeftToFail;
            return D3DERR_NOTAVAILABLE;
        }
        auto* made = new FakeDevice(this, *parameters, MakeCaps(Profile()));
        const HRESULT result = made->Initialize();
        // Releasing drops the device's only reference and destroys it; *device is left untouched
        // on this path.
        if (Failed(result)) {
            made->Release();
            return result;
        }
        *device = made;
        return D3D_OK;
    }
};

}  // namespace

// Also resets the creation-failure counter, so each configuration starts its own failure sequence.
void ConfigureFakeDirect3D(const FakeDeviceConfig& config) {
    World().config = config;
    World().creationsLeftToFail = config.failingDeviceCreations;
}

Direct3D9* CreateFakeDirect3D() {
    return new FakeDirect3D(World().config.profile);
}

const std::vector<DeviceCall>& RecordedDeviceCalls() {
    return World().calls;
}

void ClearRecordedDeviceCalls() {
    World().calls.clear();
}

int CountRecordedCalls(DeviceOp op) {
    const std::vector<DeviceCall>& calls = World().calls;
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [op](const DeviceCall& call) { return call.op == op; }));
}

int CountRecordedStateCalls(DeviceOp op, std::uint32_t state) {
    const std::vector<DeviceCall>& calls = World().calls;
    // SetRenderState keeps the state in its first argument; the other state calls keep the stage
    // or sampler first and the type second.
    const int argument = op == DeviceOp::SetRenderState ? 0 : 1;
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const DeviceCall& call) {
        return call.op == op && call.args[argument] == state;
    }));
}

void FailNextFakeResourceCreations(int count) {
    // Replaces any pending count rather than adding to it.
    World().resourceFailures = count;
}

void SetFakeCooperativeLevel(HRESULT level) {
    World().cooperativeLevel = level;
}

// Expects a surface handed out by this layer; the result is null when the surface has no memory
// pixels.
const PixelPlane* FakeSurfacePixels(Direct3DSurface9* surface) {
    if (surface == nullptr) return nullptr;
    return static_cast<SurfaceBase*>(surface)->Plane();
}

}  // namespace plat
