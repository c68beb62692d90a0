/*
 * Implements the device behaviour shared by the device classes built on DeviceBase: argument
 * checks, reference-counted bindings of targets, textures, declarations and shaders, and the state
 * tables that each Set/Get pair writes and reads. Most public calls first record themselves
 * through Trace, then validate, then either update states_ or pass the remaining work to calls
 * such as MakeSurfaceStorage, ClearTargets, DrawVertices or PresentBackBuffer. Initialize must run
 * after construction to make the back buffer, the swap chain and the optional automatic
 * depth-stencil surface. The destructor drops every binding before releasing the Direct3D9 object
 * the constructor referenced.
 */
#include "platform/d3d/device_base.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/d3d/shader_code.h"

namespace plat {

namespace {

// The low four bits enable writes to red, green, blue and alpha.
constexpr std::uint32_t kColorWriteAll = 0xF;
// Shader versions keep major and minor in the low 16 bits, so 0x200 is model 2.0; the high half
// only tells vertex from pixel.
constexpr std::uint32_t kShaderModelMask = 0xFFFF;
constexpr std::uint32_t kShaderModel2 = 0x200;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Float-valued render states such as fog end and fog density are stored as their raw 32-bit
// pattern in the same uint32 table as the integer states.
std::uint32_t FloatBits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

D3DMATRIX Identity() {
    D3DMATRIX matrix{};
    for (int i = 0; i < 4; ++i) matrix.m[i][i] = 1.0f;
    return matrix;
}

// Only the listed states are written; every other entry keeps the value the DeviceStates table
// started with. Depth testing starts on only when the present parameters ask for an automatic
// depth-stencil surface.
void SetDefaultRenderStates(std::uint32_t* render, bool depthEnabled) {
    render[D3DRS_ZENABLE] = depthEnabled ? 1 : 0;
    render[D3DRS_FILLMODE] = D3DFILL_SOLID;
    render[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    render[D3DRS_ZWRITEENABLE] = 1;
    render[D3DRS_LASTPIXEL] = 1;
    render[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    render[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    render[D3DRS_CULLMODE] = D3DCULL_CCW;
    render[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    render[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    render[D3DRS_FOGEND] = FloatBits(1.0f);
    render[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    render[D3DRS_TEXTUREFACTOR] = kWhite;
    render[D3DRS_CLIPPING] = 1;
    render[D3DRS_LIGHTING] = 1;
    render[D3DRS_COLORVERTEX] = 1;
    render[D3DRS_LOCALVIEWER] = 1;
    render[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    render[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    render[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    render[D3DRS_COLORWRITEENABLE] = kColorWriteAll;
    render[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    render[D3DRS_BLENDFACTOR] = kWhite;
}

// Stage 0 modulates the texture with the current colour and takes alpha from the texture; every
// later stage starts disabled. Each stage reads the texture coordinate set whose number equals its
// own index.
void SetDefaultStageStates(std::uint32_t (*stage)[kTextureStageStateCount]) {
    for (int i = 0; i < kMaxTextureStages; ++i) {
        stage[i][D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        stage[i][D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        stage[i][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        stage[i][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        stage[i][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        stage[i][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        stage[i][D3DTSS_COLORARG0] = D3DTA_CURRENT;
        stage[i][D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        stage[i][D3DTSS_RESULTARG] = D3DTA_CURRENT;
        stage[i][D3DTSS_TEXCOORDINDEX] = static_cast<std::uint32_t>(i);
    }
}

// Every sampler starts wrapping on all three axes, with point sampling, no mip filtering and
// anisotropy 1.
void SetDefaultSamplerStates(std::uint32_t (*sampler)[kSamplerStateCount]) {
    for (int i = 0; i < kMaxSamplers; ++i) {
        sampler[i][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[i][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[i][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[i][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[i][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[i][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[i][D3DSAMP_MAXANISOTROPY] = 1;
    }
}

// All transforms, including one per texture stage, begin as identity. Of the material, only the
// diffuse colour is set here, to opaque white.
void SetDefaultStates(DeviceStates& states, bool depthEnabled) {
    SetDefaultRenderStates(states.render, depthEnabled);
    SetDefaultStageStates(states.stage);
    SetDefaultSamplerStates(states.sampler);
    states.world = states.view = states.projection = Identity();
    for (D3DMATRIX& matrix : states.texture) matrix = Identity();
    states.material.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
}

// Zero is rejected explicitly because 0 & (0 - 1) is also 0. Example: 8 & 7 is 0 and passes; 12 &
// 11 is 8 and fails.
bool IsPowerOfTwo(std::uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// Relies on the primitive enum values running contiguously from point list to triangle fan.
bool IsPrimitiveType(D3DPRIMITIVETYPE type) {
    return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN;
}

// Gives the bytes per index; 0 marks any format that is not an index format, and callers treat
// that as invalid.
std::uint32_t IndexBytes(D3DFORMAT format) {
    if (format == D3DFMT_INDEX16) return 2;
    if (format == D3DFMT_INDEX32) return 4;
    return 0;
}

// The swap chain of a device: presents through it and hands out its back buffer.
class SwapChainObject final : public RefCounted<Direct3DSwapChain9> {
  public:
    // Holds the device without taking a reference, so the device and its swap chain do not keep
    // each other alive; the device calls Detach before dropping its own reference.
    explicit SwapChainObject(DeviceBase* device) : device_(device) {}
    void Detach() { device_ = nullptr; }
    HRESULT Present(const Rect* source, const Rect* destination, WindowHandle window,
                    const void* /*dirtyRegion*/, std::uint32_t /*flags*/) override {
        // A swap chain can outlive its device through the caller's references; once detached,
        // every call fails instead of reaching the destroyed device.
        if (device_ == nullptr) return D3DERR_INVALIDCALL;
        return device_->PresentFromSwapChain(source, destination, window);
    }
    HRESULT GetBackBuffer(std::uint32_t index, D3DBACKBUFFER_TYPE type, Direct3DSurface9** surface) override {
        if (device_ == nullptr) return D3DERR_INVALIDCALL;
        // This chain is always swap chain 0 of its device, so the request is forwarded with that
        // index.
        return device_->GetBackBuffer(0, index, type, surface);
    }

  private:
    DeviceBase* device_;
};

}  // namespace

// Combines the transforms in row-vector order, world then view then projection, so a point p maps
// to p·W·V·P.
D3DMATRIX WorldViewProjection(const DeviceStates& states) {
    const auto multiply = [](const D3DMATRIX& a, const D3DMATRIX& b) {
        D3DMATRIX product{};
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                float sum = 0.0f;
                // Entry (row, column) of the product sums a[row][k] * b[k][column] over k.
                for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
                product.m[row][column] = sum;
            }
        }
        return product;
    };
    return multiply(multiply(states.world, states.view), states.projection);
}

// Counts the vertices, or indices, a draw consumes. Example: 4 triangles take 12 as a list and 6
// as a strip or fan; 3 lines take 6 as a list and 4 as a strip. Unknown types give 0.
std::uint32_t CountPrimitiveVertices(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount) {
    switch (type) {
        case D3DPT_POINTLIST:
            return primitiveCount;
        case D3DPT_LINELIST:
            return primitiveCount * 2;
        case D3DPT_LINESTRIP:
            return primitiveCount + 1;
        case D3DPT_TRIANGLELIST:
            return primitiveCount * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            return primitiveCount + 2;
        default:
            return 0;
    }
}

DeviceBase::DeviceBase(Direct3D9* direct3d, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps)
    : direct3d_(direct3d), parameters_(parameters), caps_(caps) {
    // This reference on the Direct3D9 object that made the device is released in the destructor.
    direct3d_->AddRef();
    // Depth testing starts enabled only when an automatic depth-stencil surface is requested.
    SetDefaultStates(states_, parameters.EnableAutoDepthStencil != 0);
}

DeviceBase::~DeviceBase() {
    ReleaseBoundObjects();
    direct3d_->Release();
}

HRESULT DeviceBase::Initialize() {
    // A lockable back buffer is requested through the present flags.
    const bool lockable = (parameters_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    HRESULT result =
        MakeSurface(parameters_.BackBufferWidth, parameters_.BackBufferHeight, parameters_.BackBufferFormat,
                    D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, SurfaceKind::BackBuffer, lockable, &backBuffer_);
    if (Failed(result)) return result;
    // The back buffer is held twice, in backBuffer_ and as render target 0, each with its own
    // reference, so rebinding target 0 never frees it.
    renderTargets_[0] = backBuffer_;
    backBuffer_->AddRef();
    // Made with one reference, owned by the device until ReleaseBoundObjects detaches and releases
    // it.
    swapChain_ = new SwapChainObject(this);
    // Viewport and scissor start as the whole back buffer.
    ResetViewportTo(*backBuffer_);
    if (parameters_.EnableAutoDepthStencil == 0) return D3D_OK;
    SurfaceObject* depth = nullptr;
    result = MakeSurface(parameters_.BackBufferWidth, parameters_.BackBufferHeight,
                         parameters_.AutoDepthStencilFormat, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL,
                         SurfaceKind::DepthStencil, false, &depth);
    // The surface's creation reference becomes the binding's reference, so no AddRef is needed
    // here; when MakeSurface fails it leaves depth null, so nothing is bound.
    depthStencil_ = depth;
    return result;
}

// Each slot is nulled after its release, so a second call finds nothing to release. Render targets
// and depth go through ReplaceBound with null, which releases without taking a new reference.
void DeviceBase::ReleaseBoundObjects() {
    for (Direct3DBaseTexture9*& texture : textures_) {
        if (texture != nullptr) texture->Release();
        texture = nullptr;
    }
    for (SurfaceBase*& target : renderTargets_) ReplaceBound(target, nullptr);
    ReplaceBound(depthStencil_, nullptr);
    if (declaration_ != nullptr) declaration_->Release();
    declaration_ = nullptr;
    if (vertexShader_ != nullptr) vertexShader_->Release();
    vertexShader_ = nullptr;
    if (pixelShader_ != nullptr) pixelShader_->Release();
    pixelShader_ = nullptr;
    if (swapChain_ != nullptr) {
        // Detaching first makes a swap chain that other references keep alive stop forwarding to
        // this device.
        static_cast<SwapChainObject*>(swapChain_)->Detach();
        swapChain_->Release();
        swapChain_ = nullptr;
    }
    if (backBuffer_ != nullptr) backBuffer_->Release();
    backBuffer_ = nullptr;
}

// AddRef comes before Release so that rebinding the surface already in the slot never lets its
// count drop to zero in between.
void DeviceBase::ReplaceBound(SurfaceBase*& slot, SurfaceBase* surface) {
    if (surface != nullptr) surface->AddRef();
    if (slot != nullptr) slot->Release();
    slot = surface;
}

// Only 2D textures are returned; an empty stage or a volume texture gives null. The type check is
// what makes the downcast valid.
TextureObject* DeviceBase::StageTexture(int stage) const {
    Direct3DBaseTexture9* texture = textures_[static_cast<std::size_t>(stage)];
    if (texture == nullptr || texture->GetType() != D3DRTYPE_TEXTURE) return nullptr;
    return static_cast<TextureObject*>(texture);
}

// A surface counts as this device's only when its Owner is this device; a surface of another
// device yields null, which every caller rejects.
SurfaceBase* DeviceBase::OwnSurface(Direct3DSurface9* surface) const {
    if (surface == nullptr) return nullptr;
    SurfaceBase* own = static_cast<SurfaceBase*>(surface);
    return own->Owner() == this ? own : nullptr;
}

bool DeviceBase::IsRenderTargetSurface(SurfaceBase& surface) const {
    return (surface.Desc().Usage & D3DUSAGE_RENDERTARGET) != 0;
}

void DeviceBase::ResetViewportTo(const SurfaceBase& target) {
    // The depth range resets to 0..1, and the scissor resets to the target's full bounds.
    states_.viewport = D3DVIEWPORT9{0, 0, target.Desc().Width, target.Desc().Height, 0.0f, 1.0f};
    states_.scissor = target.Bounds();
    StatesChanged(StateGroup::Viewport);
    StatesChanged(StateGroup::Scissor);
}

HRESULT DeviceBase::TestCooperativeLevel() {
    return CooperativeLevel();
}

HRESULT DeviceBase::GetDeviceCaps(D3DCAPS9* caps) {
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

// Only index 0 exists. The returned pointer carries a new reference the caller must release.
HRESULT DeviceBase::GetSwapChain(std::uint32_t index, Direct3DSwapChain9** swapChain) {
    if (index != 0 || swapChain == nullptr || swapChain_ == nullptr) return D3DERR_INVALIDCALL;
    swapChain_->AddRef();
    *swapChain = swapChain_;
    return D3D_OK;
}

HRESULT DeviceBase::GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, D3DBACKBUFFER_TYPE type,
                                  Direct3DSurface9** surface) {
    // Only the single mono back buffer of swap chain 0 can be fetched, and only after Initialize
    // has made it.
    if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO || surface == nullptr ||
        backBuffer_ == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return D3D_OK;
}

HRESULT DeviceBase::Present(const Rect* source, const Rect* destination, WindowHandle window,
                            const void* /*dirtyRegion*/) {
    return PresentFromSwapChain(source, destination, window);
}

// Shared by the device's Present and the swap chain's Present. It is refused inside a scene; a
// source rectangle must lie within the back buffer, and a destination rectangle must not be empty.
// A failing cooperative level is returned as it is, before PresentBackBuffer runs.
HRESULT DeviceBase::PresentFromSwapChain(const Rect* source, const Rect* destination, WindowHandle window) {
    // Tracing comes before validation, here and in the other traced calls, so calls that fail are
    // recorded too.
    Trace(DeviceOp::Present, {}, nullptr);
    if (inScene_) return D3DERR_INVALIDCALL;
    if (source != nullptr && !IsRectInside(*source, backBuffer_->Width(), backBuffer_->Height())) {
        return D3DERR_INVALIDCALL;
    }
    if (destination != nullptr && IsEmpty(*destination)) return D3DERR_INVALIDCALL;
    const HRESULT level = CooperativeLevel();
    if (Failed(level)) return level;
    return PresentBackBuffer(source, destination, window);
}

HRESULT DeviceBase::SetDialogBoxMode(std::int32_t enable) {
    Trace(DeviceOp::SetDialogBoxMode, {static_cast<std::uint32_t>(enable)}, nullptr);
    return D3D_OK;
}

HRESULT DeviceBase::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                  std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                  Direct3DTexture9** texture, void** shared) {
    Trace(
        DeviceOp::CreateTexture,
        {width, height, levels, usage, static_cast<std::uint32_t>(format), static_cast<std::uint32_t>(pool)},
        nullptr);
    // The out pointer is cleared once it is known to be writable, so any later failure leaves the
    // caller with null.
    if (texture == nullptr || shared != nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    // MaxTextureWidth bounds both width and height.
    const std::uint32_t maxSize = caps_.MaxTextureWidth;
    // Refused: zero or oversized sides; sides that are not powers of two when the caps require
    // powers of two; non-square sizes when only square ones are allowed; render targets outside
    // the default pool or with more than one level; dynamic render targets; the scratch pool; and
    // formats not usable for the requested role.
    if (width == 0 || height == 0 || width > maxSize || height > maxSize ||
        ((caps_.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 &&
         (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) ||
        ((caps_.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0 && width != height) ||
        (renderTarget && (pool != D3DPOOL_DEFAULT || levels > 1)) ||
        ((usage & D3DUSAGE_DYNAMIC) != 0 && renderTarget) || pool == D3DPOOL_SCRATCH ||
        !FormatHasUse(format, renderTarget ? kFormatRenderTarget : kFormatTexture)) {
        return D3DERR_INVALIDCALL;
    }
    const std::uint32_t fullChain = FullMipChainLength(width, height);
    // Passing 0 levels asks for the full chain that FullMipChainLength reports; asking for more
    // levels than that is an error.
    if (levels > fullChain) return D3DERR_INVALIDCALL;
    auto* made = new TextureObject(this, width, height, levels == 0 ? fullChain : levels, usage, format, pool,
                                   KeepsTextureInMemory(pool, usage));
    const HRESULT result = MakeTextureStorage(*made);
    // When storage cannot be made, the new object's only reference is released and the caller
    // keeps null, getting the storage error back.
    if (Failed(result)) {
        made->Release();
        return result;
    }
    *texture = made;
    return D3D_OK;
}

HRESULT DeviceBase::CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                        std::uint32_t levels, std::uint32_t usage, D3DFORMAT format,
                                        D3DPOOL pool, Direct3DVolumeTexture9** texture, void** shared) {
    Trace(DeviceOp::CreateVolumeTexture, {width, height, depth, levels}, nullptr);
    if (texture == nullptr || shared != nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const std::uint32_t maxSize = caps_.MaxTextureWidth;
    if (width == 0 || height == 0 || depth == 0 || width > maxSize || height > maxSize || depth > maxSize ||
        (usage & D3DUSAGE_RENDERTARGET) != 0 || !FormatHasUse(format, kFormatTexture)) {
        return D3DERR_INVALIDCALL;
    }
    // Width and depth are folded into one argument with std::max, so the chain length takes depth
    // into account as well as width and height.
    const std::uint32_t fullChain = FullMipChainLength(std::max(width, depth), height);
    if (levels > fullChain) return D3DERR_INVALIDCALL;
    const D3DVOLUME_DESC desc{format, D3DRTYPE_VOLUME, usage, pool, width, height, depth};
    *texture = new VolumeTextureObject(this, desc, levels == 0 ? fullChain : levels);
    return D3D_OK;
}

HRESULT DeviceBase::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                       D3DPOOL pool, Direct3DVertexBuffer9** buffer, void** shared) {
    Trace(DeviceOp::CreateVertexBuffer, {length, usage, fvf, static_cast<std::uint32_t>(pool)}, nullptr);
    // Usage, FVF and pool are traced but not checked; only a zero length is refused.
    if (buffer == nullptr || shared != nullptr || length == 0) return D3DERR_INVALIDCALL;
    *buffer = new BufferObject<Direct3DVertexBuffer9>(this, length);
    return D3D_OK;
}

HRESULT DeviceBase::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format,
                                      D3DPOOL pool, Direct3DIndexBuffer9** buffer, void** shared) {
    Trace(DeviceOp::CreateIndexBuffer,
          {length, usage, static_cast<std::uint32_t>(format), static_cast<std::uint32_t>(pool)}, nullptr);
    // Index buffers also need a 16-bit or 32-bit index format.
    if (buffer == nullptr || shared != nullptr || length == 0 || IndexBytes(format) == 0)
        return D3DERR_INVALIDCALL;
    *buffer = new BufferObject<Direct3DIndexBuffer9>(this, length);
    return D3D_OK;
}

HRESULT DeviceBase::MakeSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                std::uint32_t usage, SurfaceKind kind, bool lockable, SurfaceObject** made) {
    *made = nullptr;
    // The format role follows the surface kind: depth-stencil surfaces need a depth format,
    // offscreen plain surfaces need a texture format, and back buffers and render targets need a
    // render-target format.
    const std::uint32_t use = kind == SurfaceKind::DepthStencil ? kFormatDepth
                              : kind == SurfaceKind::Offscreen  ? kFormatTexture
                                                                : kFormatRenderTarget;
    const std::uint32_t maxSize = caps_.MaxTextureWidth;
    if (width == 0 || height == 0 || width > maxSize || height > maxSize || !FormatHasUse(format, use)) {
        return D3DERR_INVALIDCALL;
    }
    // Surfaces made here are never multisampled, with quality 0.
    const D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, width, height};
    auto* surface = new SurfaceObject(this, desc, lockable, KeepsSurfaceInMemory(kind, pool));
    const HRESULT result = MakeSurfaceStorage(*surface, kind);
    // As with textures, a failed storage step releases the only reference and leaves the caller's
    // pointer null.
    if (Failed(result)) {
        surface->Release();
        return result;
    }
    *made = surface;
    return D3D_OK;
}

HRESULT DeviceBase::CreateRenderTarget(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                       std::int32_t lockable, Direct3DSurface9** surface, void** shared) {
    Trace(DeviceOp::CreateRenderTarget, {width, height, static_cast<std::uint32_t>(format)}, nullptr);
    if (surface == nullptr || shared != nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Multisampling is not offered, so any multisample type other than none, or any nonzero
    // quality, is refused.
    if (multiSample != D3DMULTISAMPLE_NONE || quality != 0) return D3DERR_INVALIDCALL;
    SurfaceObject* made = nullptr;
    const HRESULT result = MakeSurface(width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
                                       SurfaceKind::RenderTarget, lockable != 0, &made);
    *surface = made;
    return result;
}

HRESULT DeviceBase::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                              std::int32_t /*discard*/, Direct3DSurface9** surface,
                                              void** shared) {
    Trace(DeviceOp::CreateDepthStencilSurface, {width, height, static_cast<std::uint32_t>(format)}, nullptr);
    if (surface == nullptr || shared != nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (multiSample != D3DMULTISAMPLE_NONE || quality != 0) return D3DERR_INVALIDCALL;
    SurfaceObject* made = nullptr;
    const HRESULT result = MakeSurface(width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL,
                                       SurfaceKind::DepthStencil, false, &made);
    *surface = made;
    return result;
}

HRESULT DeviceBase::CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                D3DPOOL pool, Direct3DSurface9** surface, void** shared) {
    Trace(DeviceOp::CreateOffscreenPlainSurface,
          {width, height, static_cast<std::uint32_t>(format), static_cast<std::uint32_t>(pool)}, nullptr);
    // Plain offscreen surfaces are refused in the managed pool; the ones that are made are always
    // lockable.
    if (surface == nullptr || shared != nullptr || pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    SurfaceObject* made = nullptr;
    const HRESULT result = MakeSurface(width, height, format, pool, 0, SurfaceKind::Offscreen, true, &made);
    *surface = made;
    return result;
}

HRESULT DeviceBase::UpdateSurface(Direct3DSurface9* source, const Rect* sourceRect,
                                  Direct3DSurface9* destination, const Point* destinationPoint) {
    Trace(DeviceOp::UpdateSurface, {}, destination);
    SurfaceBase* from = OwnSurface(source);
    SurfaceBase* to = OwnSurface(destination);
    // The source must be in system memory and the destination in the default pool, with the same
    // format and neither of them locked; surfaces of another device already fail OwnSurface.
    if (from == nullptr || to == nullptr || from->Desc().Pool != D3DPOOL_SYSTEMMEM ||
        to->Desc().Pool != D3DPOOL_DEFAULT || from->Desc().Format != to->Desc().Format || from->IsLocked() ||
        to->IsLocked()) {
        return D3DERR_INVALIDCALL;
    }
    const Rect area = sourceRect != nullptr ? *sourceRect : from->Bounds();
    const Point at = destinationPoint != nullptr ? *destinationPoint : Point{0, 0};
    // The destination area keeps the source area's size at the given point. Example: source
    // {10,20,50,40} copied to point {5,5} gives target {5,5,45,25}.
    const Rect target{at.x, at.y, at.x + area.right - area.left, at.y + area.bottom - area.top};
    if (!IsRectInside(area, from->Width(), from->Height()) ||
        !IsRectInside(target, to->Width(), to->Height())) {
        return D3DERR_INVALIDCALL;
    }
    return CopyIntoSurface(*from, area, *to, at);
}

HRESULT DeviceBase::UpdateTexture(Direct3DBaseTexture9* source, Direct3DBaseTexture9* destination) {
    Trace(DeviceOp::UpdateTexture, {}, destination);
    if (source == nullptr || destination == nullptr || source->GetType() != destination->GetType()) {
        return D3DERR_INVALIDCALL;
    }
    // The type equality checked above is what makes these downcasts valid. The volume path
    // compares format, level-0 size and level count, and it does not check pools.
    if (source->GetType() == D3DRTYPE_VOLUMETEXTURE) {
        auto* from = static_cast<VolumeTextureObject*>(source);
        auto* to = static_cast<VolumeTextureObject*>(destination);
        D3DVOLUME_DESC fromDesc{}, toDesc{};
        from->GetLevelDesc(0, &fromDesc);
        to->GetLevelDesc(0, &toDesc);
        if (from->Owner() != this || to->Owner() != this || fromDesc.Format != toDesc.Format ||
            fromDesc.Width != toDesc.Width || fromDesc.Height != toDesc.Height ||
            fromDesc.Depth != toDesc.Depth || from->GetLevelCount() != to->GetLevelCount()) {
            return D3DERR_INVALIDCALL;
        }
        to->CopyFrom(*from);
        return D3D_OK;
    }
    auto* from = static_cast<TextureObject*>(source);
    auto* to = static_cast<TextureObject*>(destination);
    const D3DSURFACE_DESC& fromDesc = from->Desc();
    const D3DSURFACE_DESC& toDesc = to->Desc();
    // On the 2D path the copy runs from system memory to the default pool, with equal format and
    // top-level size. The source may have more levels than the destination, but not fewer.
    if (from->Owner() != this || to->Owner() != this || fromDesc.Pool != D3DPOOL_SYSTEMMEM ||
        toDesc.Pool != D3DPOOL_DEFAULT || fromDesc.Format != toDesc.Format ||
        fromDesc.Width != toDesc.Width || fromDesc.Height != toDesc.Height || from->Levels() < to->Levels()) {
        return D3DERR_INVALIDCALL;
    }
    return CopyTextureLevels(*from, *to);
}

HRESULT DeviceBase::GetRenderTargetData(Direct3DSurface9* renderTarget, Direct3DSurface9* destination) {
    Trace(DeviceOp::GetRenderTargetData, {}, renderTarget);
    SurfaceBase* from = OwnSurface(renderTarget);
    SurfaceBase* to = OwnSurface(destination);
    // The destination must be in system memory, unlocked, and match the render target's format and
    // size exactly.
    if (from == nullptr || to == nullptr || !IsRenderTargetSurface(*from) ||
        to->Desc().Pool != D3DPOOL_SYSTEMMEM || from->Desc().Format != to->Desc().Format ||
        from->Width() != to->Width() || from->Height() != to->Height() || to->IsLocked()) {
        return D3DERR_INVALIDCALL;
    }
    return ReadRenderTarget(*from, *to);
}

HRESULT DeviceBase::StretchRect(Direct3DSurface9* source, const Rect* sourceRect,
                                Direct3DSurface9* destination, const Rect* destinationRect,
                                D3DTEXTUREFILTERTYPE filter) {
    Trace(DeviceOp::StretchRect, {filter}, destination);
    SurfaceBase* from = OwnSurface(source);
    SurfaceBase* to = OwnSurface(destination);
    // Both surfaces must be in the default pool and neither may be depth-stencil. Filters above
    // linear are refused, and the copy cannot run inside a scene.
    if (from == nullptr || to == nullptr || from->Desc().Pool != D3DPOOL_DEFAULT ||
        to->Desc().Pool != D3DPOOL_DEFAULT || (from->Desc().Usage & D3DUSAGE_DEPTHSTENCIL) != 0 ||
        (to->Desc().Usage & D3DUSAGE_DEPTHSTENCIL) != 0 || filter > D3DTEXF_LINEAR || inScene_) {
        return D3DERR_INVALIDCALL;
    }
    const Rect fromArea = sourceRect != nullptr ? *sourceRect : from->Bounds();
    const Rect toArea = destinationRect != nullptr ? *destinationRect : to->Bounds();
    if (!IsRectInside(fromArea, from->Width(), from->Height()) ||
        !IsRectInside(toArea, to->Width(), to->Height()) ||
        (from == to && !IsEmpty(Intersect(fromArea, toArea)))) {
        return D3DERR_INVALIDCALL;
    }
    return StretchSurface(*from, fromArea, *to, toArea, filter);
}

HRESULT DeviceBase::ColorFill(Direct3DSurface9* surface, const Rect* rect, D3DCOLOR color) {
    Trace(DeviceOp::ColorFill, {color}, surface);
    SurfaceBase* target = OwnSurface(surface);
    // Only unlocked default-pool surfaces that are not depth-stencil can be filled; a null
    // rectangle fills the whole surface.
    if (target == nullptr || target->Desc().Pool != D3DPOOL_DEFAULT ||
        (target->Desc().Usage & D3DUSAGE_DEPTHSTENCIL) != 0 || target->IsLocked()) {
        return D3DERR_INVALIDCALL;
    }
    const Rect area = rect != nullptr ? *rect : target->Bounds();
    if (!IsRectInside(area, target->Width(), target->Height())) return D3DERR_INVALIDCALL;
    return FillSurface(*target, area, color);
}

HRESULT DeviceBase::SetRenderTarget(std::uint32_t index, Direct3DSurface9* surface) {
    Trace(DeviceOp::SetRenderTarget, {index}, surface);
    SurfaceBase* target = OwnSurface(surface);
    // The index must be below the caps' count of simultaneous targets. A surface of another
    // device, a surface without render-target usage, or null for target 0 is refused, so target 0
    // is always bound; higher targets may be unbound with null.
    if (index >= caps_.NumSimultaneousRTs || (surface != nullptr && target == nullptr) ||
        (target != nullptr && !IsRenderTargetSurface(*target)) || (index == 0 && target == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    ReplaceBound(renderTargets_[index], target);
    // Only target 0 resets the viewport and scissor, to its own size.
    if (index == 0) ResetViewportTo(*target);
    StatesChanged(StateGroup::Targets);
    return D3D_OK;
}

HRESULT DeviceBase::GetRenderTarget(std::uint32_t index, Direct3DSurface9** surface) {
    // Bounds are checked against the slot array, not the caps' count. An empty slot gives
    // D3DERR_NOTFOUND with *surface set to null.
    if (index >= renderTargets_.size() || surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = renderTargets_[index];
    if (*surface == nullptr) return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT DeviceBase::SetDepthStencilSurface(Direct3DSurface9* surface) {
    Trace(DeviceOp::SetDepthStencilSurface, {}, surface);
    SurfaceBase* depth = OwnSurface(surface);
    // Null unbinds the depth surface; otherwise the surface must belong to this device and carry
    // depth-stencil usage.
    if ((surface != nullptr && depth == nullptr) ||
        (depth != nullptr && (depth->Desc().Usage & D3DUSAGE_DEPTHSTENCIL) == 0)) {
        return D3DERR_INVALIDCALL;
    }
    ReplaceBound(depthStencil_, depth);
    StatesChanged(StateGroup::Targets);
    return D3D_OK;
}

HRESULT DeviceBase::GetDepthStencilSurface(Direct3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = depthStencil_;
    // As with render targets, an empty slot hands back null together with D3DERR_NOTFOUND.
    if (depthStencil_ == nullptr) return D3DERR_NOTFOUND;
    depthStencil_->AddRef();
    return D3D_OK;
}

HRESULT DeviceBase::BeginScene() {
    Trace(DeviceOp::BeginScene, {}, nullptr);
    // Scenes do not nest: BeginScene inside a scene fails, and so does EndScene outside one. Draws
    // require inScene_, while Present and StretchRect refuse to run while it is set.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT DeviceBase::EndScene() {
    Trace(DeviceOp::EndScene, {}, nullptr);
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT DeviceBase::Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color,
                          float z, std::uint32_t stencil) {
    Trace(DeviceOp::Clear, {count, flags, color, std::bit_cast<std::uint32_t>(z)}, nullptr);
    // A count and a rectangle array must come together. At least one clear flag must be set, and
    // clearing depth or stencil needs a bound depth surface.
    if ((count != 0) != (rects != nullptr) || flags == 0 ||
        ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && depthStencil_ == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    const D3DVIEWPORT9& viewport = states_.viewport;
    // The limit is the viewport in pixels, narrowed by the scissor when scissor testing is on.
    // Example: a 640x480 viewport at 0,0 with scissor {100,100,200,200} enabled gives limit
    // {100,100,200,200}.
    Rect limit{static_cast<int>(viewport.X), static_cast<int>(viewport.Y),
               static_cast<int>(viewport.X + viewport.Width), static_cast<int>(viewport.Y + viewport.Height)};
    if (states_.render[D3DRS_SCISSORTESTENABLE] != 0) limit = Intersect(limit, states_.scissor);
    std::vector<Rect> areas;
    if (count == 0) areas.push_back(limit);
    // Each given rectangle is cut to the limit and empty results are dropped; if none remain, the
    // call succeeds without clearing anything.
    for (std::uint32_t i = 0; i < count; ++i) areas.push_back(Intersect(rects[i], limit));
    std::erase_if(areas, [](const Rect& area) { return IsEmpty(area); });
    if (areas.empty()) return D3D_OK;
    // The depth value is clamped into 0..1 before it reaches ClearTargets.
    return ClearTargets(areas, flags, color, std::clamp(z, 0.0f, 1.0f), stencil);
}

HRESULT DeviceBase::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    Trace(DeviceOp::SetTransform, {static_cast<std::uint32_t>(state)}, nullptr, matrix, sizeof(D3DMATRIX));
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    D3DMATRIX* slot = nullptr;
    if (state == D3DTS_WORLD) slot = &states_.world;
    if (state == D3DTS_VIEW) slot = &states_.view;
    if (state == D3DTS_PROJECTION) slot = &states_.projection;
    // Texture transforms form a run from D3DTS_TEXTURE0, one per stage; any other state leaves
    // slot null and the call fails.
    if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + kMaxTextureStages) {
        slot = &states_.texture[state - D3DTS_TEXTURE0];
    }
    if (slot == nullptr) return D3DERR_INVALIDCALL;
    *slot = *matrix;
    StatesChanged(StateGroup::Transform);
    return D3D_OK;
}

HRESULT DeviceBase::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD)
        *matrix = states_.world;
    else if (state == D3DTS_VIEW)
        *matrix = states_.view;
    else if (state == D3DTS_PROJECTION)
        *matrix = states_.projection;
    else if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + kMaxTextureStages)
        *matrix = states_.texture[state - D3DTS_TEXTURE0];
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT DeviceBase::SetViewport(const D3DVIEWPORT9* viewport) {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    Trace(DeviceOp::SetViewport, {viewport->X, viewport->Y, viewport->Width, viewport->Height}, nullptr);
    // Render target 0 is always bound after Initialize, because SetRenderTarget refuses to unbind
    // it, so the viewport can be checked against it.
    const SurfaceBase* target = renderTargets_[0];
    // The sums are made in 64 bits so that X plus Width cannot wrap around 32 bits and slip past
    // the size check.
    const std::uint64_t right = static_cast<std::uint64_t>(viewport->X) + viewport->Width;
    const std::uint64_t bottom = static_cast<std::uint64_t>(viewport->Y) + viewport->Height;
    // The negated range tests also reject NaN depths, since every comparison with NaN is false.
    if (viewport->Width == 0 || viewport->Height == 0 || right > target->Desc().Width ||
        bottom > target->Desc().Height || !(viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f) ||
        !(viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f)) {
        return D3DERR_INVALIDCALL;
    }
    states_.viewport = *viewport;
    StatesChanged(StateGroup::Viewport);
    return D3D_OK;
}

HRESULT DeviceBase::GetViewport(D3DVIEWPORT9* viewport) {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    *viewport = states_.viewport;
    return D3D_OK;
}

HRESULT DeviceBase::SetMaterial(const D3DMATERIAL9* material) {
    Trace(DeviceOp::SetMaterial, {}, nullptr, material, sizeof(D3DMATERIAL9));
    if (material == nullptr) return D3DERR_INVALIDCALL;
    // The material is stored without any check of its values.
    states_.material = *material;
    return D3D_OK;
}

HRESULT DeviceBase::GetMaterial(D3DMATERIAL9* material) {
    if (material == nullptr) return D3DERR_INVALIDCALL;
    *material = states_.material;
    return D3D_OK;
}

HRESULT DeviceBase::SetLight(std::uint32_t index, const D3DLIGHT9* light) {
    Trace(DeviceOp::SetLight, {index}, nullptr, light, sizeof(D3DLIGHT9));
    // The light type must be point, spot or directional, the values 1 to 3.
    if (light == nullptr || index >= kMaxLights || light->Type < D3DLIGHT_POINT ||
        light->Type > D3DLIGHT_DIRECTIONAL) {
        return D3DERR_INVALIDCALL;
    }
    states_.lights[index].light = *light;
    // The set flag tells LightEnable that this slot already holds a light, so no default light is
    // put in its place.
    states_.lights[index].set = true;
    return D3D_OK;
}

HRESULT DeviceBase::LightEnable(std::uint32_t index, std::int32_t enable) {
    Trace(DeviceOp::LightEnable, {index, static_cast<std::uint32_t>(enable)}, nullptr);
    if (index >= kMaxLights) return D3DERR_INVALIDCALL;
    LightSlot& slot = states_.lights[index];
    // Enabling a light that was never set gives it the default light: white, directional, along +z.
    if (!slot.set) {
        slot.light = D3DLIGHT9{};
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = D3DCOLORVALUE{1, 1, 1, 0};
        slot.light.Direction = D3DVECTOR{0, 0, 1};
        slot.set = true;
    }
    // Disabling a light that was never set also stores the default light and marks it as set.
    slot.enabled = enable != 0;
    return D3D_OK;
}

HRESULT DeviceBase::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
    Trace(DeviceOp::SetRenderState, {static_cast<std::uint32_t>(state), value}, nullptr);
    // The enum value indexes the render-state table directly; anything outside 0 to
    // kRenderStateCount - 1 is refused.
    if (state < 0 || state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    states_.render[state] = value;
    StatesChanged(StateGroup::Render);
    return D3D_OK;
}

HRESULT DeviceBase::GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) {
    if (state < 0 || state >= kRenderStateCount || value == nullptr) return D3DERR_INVALIDCALL;
    *value = states_.render[state];
    return D3D_OK;
}

HRESULT DeviceBase::SetTexture(std::uint32_t stage, Direct3DBaseTexture9* texture) {
    Trace(DeviceOp::SetTexture, {stage}, texture);
    // Texture slots are counted by kMaxSamplers, not kMaxTextureStages.
    if (stage >= kMaxSamplers) return D3DERR_INVALIDCALL;
    if (texture != nullptr) {
        // Owner is read through the concrete class chosen by GetType; every type other than a 2D
        // texture is taken as a volume texture.
        const void* owner = texture->GetType() == D3DRTYPE_TEXTURE
                                ? static_cast<TextureObject*>(texture)->Owner()
                                : static_cast<VolumeTextureObject*>(texture)->Owner();
        if (owner != this) return D3DERR_INVALIDCALL;
        // The new texture is referenced before the old one is released, so binding the texture
        // already in the stage keeps it alive.
        texture->AddRef();
    }
    if (textures_[stage] != nullptr) textures_[stage]->Release();
    textures_[stage] = texture;
    StatesChanged(StateGroup::Texture);
    return D3D_OK;
}

HRESULT DeviceBase::GetTexture(std::uint32_t stage, Direct3DBaseTexture9** texture) {
    if (stage >= kMaxSamplers || texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    // Unlike GetRenderTarget, an empty stage succeeds, with null.
    if (*texture != nullptr) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT DeviceBase::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         std::uint32_t value) {
    Trace(DeviceOp::SetTextureStageState, {stage, static_cast<std::uint32_t>(type), value}, nullptr);
    // Type 0 is not a stage state, so valid types start at 1.
    if (stage >= kMaxTextureStages || type <= 0 || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    states_.stage[stage][type] = value;
    StatesChanged(StateGroup::Stage);
    return D3D_OK;
}

HRESULT DeviceBase::GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         std::uint32_t* value) {
    if (stage >= kMaxTextureStages || type <= 0 || type >= kTextureStageStateCount || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = states_.stage[stage][type];
    return D3D_OK;
}

HRESULT DeviceBase::SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) {
    Trace(DeviceOp::SetSamplerState, {sampler, static_cast<std::uint32_t>(type), value}, nullptr);
    // As with stage states, sampler state type 0 is refused.
    if (sampler >= kMaxSamplers || type <= 0 || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    states_.sampler[sampler][type] = value;
    StatesChanged(StateGroup::Sampler);
    return D3D_OK;
}

HRESULT DeviceBase::GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t* value) {
    if (sampler >= kMaxSamplers || type <= 0 || type >= kSamplerStateCount || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = states_.sampler[sampler][type];
    return D3D_OK;
}

HRESULT DeviceBase::SetScissorRect(const Rect* rect) {
    if (rect == nullptr) return D3DERR_INVALIDCALL;
    Trace(DeviceOp::SetScissorRect,
          {static_cast<std::uint32_t>(rect->left), static_cast<std::uint32_t>(rect->top),
           static_cast<std::uint32_t>(rect->right), static_cast<std::uint32_t>(rect->bottom)},
          nullptr);
    // The scissor must start at non-negative coordinates with right >= left and bottom >= top;
    // empty rectangles are allowed. It is not checked against the target here; Clear intersects it
    // with the viewport.
    if (rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top) {
        return D3DERR_INVALIDCALL;
    }
    states_.scissor = *rect;
    StatesChanged(StateGroup::Scissor);
    return D3D_OK;
}

HRESULT DeviceBase::GetScissorRect(Rect* rect) {
    if (rect == nullptr) return D3DERR_INVALIDCALL;
    *rect = states_.scissor;
    return D3D_OK;
}

HRESULT DeviceBase::CheckDraw(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                              std::uint32_t stride) const {
    // Shared draw checks: inside a scene, a known primitive type, 1 to MaxPrimitiveCount
    // primitives, vertex data with a nonzero stride, and a vertex input bound, either an FVF or a
    // declaration.
    if (!inScene_ || !IsPrimitiveType(type) || primitiveCount == 0 ||
        primitiveCount > caps_.MaxPrimitiveCount || vertices == nullptr || stride == 0 ||
        (states_.fvf == 0 && declaration_ == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT DeviceBase::DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                                    std::uint32_t stride) {
    const std::uint32_t vertexCount = CountPrimitiveVertices(type, primitiveCount);
    // The trace records the bytes the draw would read, vertexCount times stride, before any
    // validation.
    Trace(DeviceOp::DrawPrimitiveUP, {static_cast<std::uint32_t>(type), primitiveCount, stride, states_.fvf},
          nullptr, vertices, vertices != nullptr ? static_cast<std::size_t>(vertexCount) * stride : 0);
    const HRESULT check = CheckDraw(type, primitiveCount, vertices, stride);
    if (Failed(check)) return check;
    // Non-indexed draws carry no index data and use base index 0.
    const DrawCall draw{type,    primitiveCount, static_cast<const std::uint8_t*>(vertices),
                        stride,  vertexCount,    0,
                        nullptr, D3DFMT_UNKNOWN, 0};
    return DrawVertices(draw);
}

HRESULT DeviceBase::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minIndex,
                                           std::uint32_t vertexCount, std::uint32_t primitiveCount,
                                           const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                           std::uint32_t stride) {
    const std::uint32_t indexCount = CountPrimitiveVertices(type, primitiveCount);
    // Indices address vertices from the start of the caller's array, so the bytes read reach up to
    // minIndex + vertexCount vertices. Example: minIndex 10, vertexCount 5 and stride 32 give 480
    // bytes.
    const std::size_t vertexBytes = static_cast<std::size_t>(minIndex + vertexCount) * stride;
    Trace(DeviceOp::DrawIndexedPrimitiveUP,
          {static_cast<std::uint32_t>(type), primitiveCount, stride, states_.fvf}, nullptr, vertices,
          vertices != nullptr ? vertexBytes : 0);
    const HRESULT check = CheckDraw(type, primitiveCount, vertices, stride);
    if (Failed(check)) return check;
    const std::uint32_t indexBytes = IndexBytes(indexFormat);
    if (indices == nullptr || indexBytes == 0 || vertexCount == 0) return D3DERR_INVALIDCALL;
    // Every index must name one of the vertices the caller handed over.
    const auto* bytes = static_cast<const std::uint8_t*>(indices);
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        std::uint32_t index = 0;
        // Copying into a zeroed 32-bit value reads either index width without needing aligned
        // memory.
        std::memcpy(&index, bytes + static_cast<std::size_t>(i) * indexBytes, indexBytes);
        // Example: minIndex 10 and vertexCount 5 accept only indices 10 to 14; any other index
        // fails the whole draw.
        if (index < minIndex || index >= minIndex + vertexCount) return D3DERR_INVALIDCALL;
    }
    const DrawCall draw{type,    primitiveCount, static_cast<const std::uint8_t*>(vertices),
                        stride,  vertexCount,    minIndex,
                        indices, indexFormat,    indexCount};
    return DrawVertices(draw);
}

HRESULT DeviceBase::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            Direct3DVertexDeclaration9** declaration) {
    Trace(DeviceOp::CreateVertexDeclaration, {}, nullptr);
    // Elements are copied up to the end marker, whose Stream is 0xFF, and the marker itself is not
    // stored. More than 64 elements before the marker are refused.
    constexpr std::uint16_t kEndStream = 0xFF;
    constexpr std::size_t kMaxElements = 64;
    if (elements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    for (; elements->Stream != kEndStream; ++elements) {
        if (list.size() == kMaxElements) return D3DERR_INVALIDCALL;
        list.push_back(*elements);
    }
    *declaration = new VertexDeclarationObject(this, std::move(list));
    return D3D_OK;
}

HRESULT DeviceBase::SetVertexDeclaration(Direct3DVertexDeclaration9* declaration) {
    Trace(DeviceOp::SetVertexDeclaration, {}, declaration);
    if (declaration != nullptr) {
        if (static_cast<VertexDeclarationObject*>(declaration)->Owner() != this) return D3DERR_INVALIDCALL;
        declaration->AddRef();
    }
    if (declaration_ != nullptr) declaration_->Release();
    declaration_ = declaration;
    // A declaration and an FVF exclude each other: binding a declaration zeroes the FVF, and
    // SetFVF releases any declaration. Binding a null declaration leaves the FVF as it was.
    if (declaration != nullptr) states_.fvf = 0;
    StatesChanged(StateGroup::VertexInput);
    return D3D_OK;
}

HRESULT DeviceBase::SetFVF(std::uint32_t fvf) {
    Trace(DeviceOp::SetFVF, {fvf}, nullptr);
    states_.fvf = fvf;
    if (declaration_ != nullptr) declaration_->Release();
    declaration_ = nullptr;
    StatesChanged(StateGroup::VertexInput);
    return D3D_OK;
}

HRESULT DeviceBase::GetFVF(std::uint32_t* fvf) {
    if (fvf == nullptr) return D3DERR_INVALIDCALL;
    *fvf = states_.fvf;
    return D3D_OK;
}

template <class Object, class Interface>
HRESULT DeviceBase::MakeShader(const std::uint32_t* code, bool vertex, Interface** shader) {
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    // The vertex and pixel version fields are checked separately, by the model in their low 16
    // bits. Example: 0xFFFE0200 passes as 2.0, while 0xFFFE0101 falls below 0x200 and fails with
    // D3DERR_NOTAVAILABLE.
    const std::uint32_t version = vertex ? caps_.VertexShaderVersion : caps_.PixelShaderVersion;
    if ((version & kShaderModelMask) < kShaderModel2) return D3DERR_NOTAVAILABLE;
    GlslShaderText text{};
    // The code must parse as GLSL shader text for the same stage; pixel text passed to
    // CreateVertexShader is invalid.
    if (!ReadGlslShaderCode(code, &text) || text.vertex != vertex) return D3DERR_INVALIDCALL;
    // The text is copied into a std::string the object keeps, and each shader takes the next
    // serial from NextShaderSerial.
    auto* made = new Object(this, vertex, std::string(text.text), NextShaderSerial());
    const HRESULT check = CheckShaderText(*made);
    // CheckShaderText can still refuse the text after the object exists; the object's only
    // reference is then released and the caller keeps null.
    if (Failed(check)) {
        made->Release();
        return check;
    }
    *shader = made;
    return D3D_OK;
}

template <class Object, class Interface>
HRESULT DeviceBase::BindShader(Interface* shader, Object*& slot) {
    // Shared by vertex and pixel shaders, and null unbinds. The new shader is referenced before
    // the old one is released, so rebinding the same shader keeps it alive.
    auto* object = static_cast<Object*>(shader);
    if (object != nullptr) {
        if (object->Owner() != this) return D3DERR_INVALIDCALL;
        object->AddRef();
    }
    if (slot != nullptr) slot->Release();
    slot = object;
    StatesChanged(StateGroup::Shaders);
    return D3D_OK;
}

HRESULT DeviceBase::CreateVertexShader(const std::uint32_t* code, Direct3DVertexShader9** shader) {
    return MakeShader<VertexShaderObject>(code, true, shader);
}

HRESULT DeviceBase::SetVertexShader(Direct3DVertexShader9* shader) {
    Trace(DeviceOp::SetVertexShader, {}, shader);
    return BindShader(shader, vertexShader_);
}

HRESULT DeviceBase::CreatePixelShader(const std::uint32_t* code, Direct3DPixelShader9** shader) {
    return MakeShader<PixelShaderObject>(code, false, shader);
}

HRESULT DeviceBase::SetPixelShader(Direct3DPixelShader9* shader) {
    Trace(DeviceOp::SetPixelShader, {}, shader);
    return BindShader(shader, pixelShader_);
}

namespace {

template <class Value, std::size_t Width>
HRESULT StoreConstants(Value (*registers)[Width], std::uint32_t registerCount, std::uint32_t first,
                       const Value* data, std::uint32_t count) {
    // The 64-bit sum keeps first + count from wrapping. Each register holds Width values. Example:
    // four floats per register with first 2 and count 3 writes registers 2 to 4, which is 48
    // bytes.
    if (data == nullptr || static_cast<std::uint64_t>(first) + count > registerCount)
        return D3DERR_INVALIDCALL;
    std::memcpy(registers[first], data, sizeof(Value) * Width * count);
    return D3D_OK;
}

template <class Value, std::size_t Width>
HRESULT ReadConstants(const Value (*registers)[Width], std::uint32_t registerCount, std::uint32_t first,
                      Value* data, std::uint32_t count) {
    if (data == nullptr || static_cast<std::uint64_t>(first) + count > registerCount)
        return D3DERR_INVALIDCALL;
    std::memcpy(data, registers[first], sizeof(Value) * Width * count);
    return D3D_OK;
}

// Bool registers hold one int32 each, so no register width is involved.
HRESULT StoreBools(std::int32_t* registers, std::uint32_t first, const std::int32_t* data,
                   std::uint32_t count) {
    if (data == nullptr || static_cast<std::uint64_t>(first) + count > kBoolConstants)
        return D3DERR_INVALIDCALL;
    std::memcpy(registers + first, data, sizeof(std::int32_t) * count);
    return D3D_OK;
}

}  // namespace

HRESULT DeviceBase::SetVertexShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) {
    // The trace covers 16 bytes per register, four floats each.
    Trace(DeviceOp::SetVertexShaderConstantF, {first, count}, nullptr, data,
          data != nullptr ? 16u * count : 0);
    return StoreConstants(states_.vertexFloat, kVertexFloatConstants, first, data, count);
}

HRESULT DeviceBase::SetVertexShaderConstantI(std::uint32_t first, const std::int32_t* data,
                                             std::uint32_t count) {
    Trace(DeviceOp::SetVertexShaderConstantI, {first, count}, nullptr);
    return StoreConstants(states_.vertexInt, kIntConstants, first, data, count);
}

HRESULT DeviceBase::SetVertexShaderConstantB(std::uint32_t first, const std::int32_t* data,
                                             std::uint32_t count) {
    Trace(DeviceOp::SetVertexShaderConstantB, {first, count}, nullptr);
    return StoreBools(states_.vertexBool, first, data, count);
}

HRESULT DeviceBase::SetPixelShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) {
    Trace(DeviceOp::SetPixelShaderConstantF, {first, count}, nullptr, data,
          data != nullptr ? 16u * count : 0);
    return StoreConstants(states_.pixelFloat, kPixelFloatConstants, first, data, count);
}

HRESULT DeviceBase::SetPixelShaderConstantI(std::uint32_t first, const std::int32_t* data,
                                            std::uint32_t count) {
    Trace(DeviceOp::SetPixelShaderConstantI, {first, count}, nullptr);
    return StoreConstants(states_.pixelInt, kIntConstants, first, data, count);
}

HRESULT DeviceBase::SetPixelShaderConstantB(std::uint32_t first, const std::int32_t* data,
                                            std::uint32_t count) {
    Trace(DeviceOp::SetPixelShaderConstantB, {first, count}, nullptr);
    return StoreBools(states_.pixelBool, first, data, count);
}

HRESULT DeviceBase::GetVertexShaderConstantF(std::uint32_t first, float* data, std::uint32_t count) {
    return ReadConstants(states_.vertexFloat, kVertexFloatConstants, first, data, count);
}

HRESULT DeviceBase::GetVertexShaderConstantB(std::uint32_t first, std::int32_t* data, std::uint32_t count) {
    // Uses the same bounds rule as StoreBools, applied here to a read.
    if (data == nullptr || static_cast<std::uint64_t>(first) + count > kBoolConstants)
        return D3DERR_INVALIDCALL;
    std::memcpy(data, states_.vertexBool + first, sizeof(std::int32_t) * count);
    return D3D_OK;
}

HRESULT DeviceBase::GetPixelShaderConstantF(std::uint32_t first, float* data, std::uint32_t count) {
    return ReadConstants(states_.pixelFloat, kPixelFloatConstants, first, data, count);
}

}  // namespace plat
