// The part of a device both implementations share: the states with their defaults, the objects bound to
// the device (textures, targets, declaration) with their references, the checks of every call, the scene
// bracket, the back buffer and swap chain, and the rule that clears and draws stay inside the viewport.
// An implementation supplies the storage of resources and the work of copies, clears, draws and presents.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/d3d/device_call.h"
#include "platform/d3d/resource_objects.h"
#include "platform/d3d/shader_objects.h"

namespace plat {

inline constexpr int kVertexFloatConstants = 256;
inline constexpr int kPixelFloatConstants = 224;
inline constexpr int kIntConstants = 16;
inline constexpr int kBoolConstants = 16;
inline constexpr int kMaxLights = 256;

struct LightSlot {
    D3DLIGHT9 light;
    bool set;
    bool enabled;
};

struct DeviceStates {
    std::uint32_t render[kRenderStateCount];
    std::uint32_t stage[kMaxTextureStages][kTextureStageStateCount];
    std::uint32_t sampler[kMaxSamplers][kSamplerStateCount];
    D3DMATRIX world;
    D3DMATRIX view;
    D3DMATRIX projection;
    D3DMATRIX texture[kMaxTextureStages];
    D3DVIEWPORT9 viewport;
    Rect scissor;
    D3DMATERIAL9 material;
    std::array<LightSlot, kMaxLights> lights;
    std::uint32_t fvf;
    float vertexFloat[kVertexFloatConstants][4];
    std::int32_t vertexInt[kIntConstants][4];
    std::int32_t vertexBool[kBoolConstants];
    float pixelFloat[kPixelFloatConstants][4];
    std::int32_t pixelInt[kIntConstants][4];
    std::int32_t pixelBool[kBoolConstants];
};

// World x view x projection: the transform untransformed vertices take.
D3DMATRIX WorldViewProjection(const DeviceStates& states);

enum class SurfaceKind { RenderTarget, DepthStencil, Offscreen, BackBuffer };

// A checked draw: vertex count from the primitive count, index count for indexed draws.
struct DrawCall {
    D3DPRIMITIVETYPE type;
    std::uint32_t primitiveCount;
    const std::uint8_t* vertices;
    std::uint32_t stride;
    std::uint32_t vertexCount;  // vertices read: from minIndex on for indexed draws
    std::uint32_t minIndex;
    const void* indices;  // null for a draw without indices
    D3DFORMAT indexFormat;
    std::uint32_t indexCount;
};

// Which group of states a call changed, so that a back end can rebuild only what depends on it.
enum class StateGroup {
    Render,
    Stage,
    Sampler,
    Texture,
    Targets,
    Viewport,
    Scissor,
    Transform,
    VertexInput,
    Shaders
};

std::uint32_t CountPrimitiveVertices(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount);

class DeviceBase : public RefCounted<Direct3DDevice9> {
  public:
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetSwapChain(std::uint32_t index, Direct3DSwapChain9** swapChain) override;
    HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, D3DBACKBUFFER_TYPE type,
                          Direct3DSurface9** surface) override;
    HRESULT Present(const Rect* source, const Rect* destination, WindowHandle window,
                    const void* dirtyRegion) override;
    HRESULT SetDialogBoxMode(std::int32_t enable) override;

    HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                          std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, Direct3DTexture9** texture,
                          void** shared) override;
    HRESULT CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                std::uint32_t levels, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                Direct3DVolumeTexture9** texture, void** shared) override;
    HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                               Direct3DVertexBuffer9** buffer, void** shared) override;
    HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              Direct3DIndexBuffer9** buffer, void** shared) override;
    HRESULT CreateRenderTarget(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                               D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality, std::int32_t lockable,
                               Direct3DSurface9** surface, void** shared) override;
    HRESULT CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality,
                                      std::int32_t discard, Direct3DSurface9** surface,
                                      void** shared) override;
    HRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                        D3DPOOL pool, Direct3DSurface9** surface, void** shared) override;

    HRESULT UpdateSurface(Direct3DSurface9* source, const Rect* sourceRect, Direct3DSurface9* destination,
                          const Point* destinationPoint) override;
    HRESULT UpdateTexture(Direct3DBaseTexture9* source, Direct3DBaseTexture9* destination) override;
    HRESULT GetRenderTargetData(Direct3DSurface9* renderTarget, Direct3DSurface9* destination) override;
    HRESULT StretchRect(Direct3DSurface9* source, const Rect* sourceRect, Direct3DSurface9* destination,
                        const Rect* destinationRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(Direct3DSurface9* surface, const Rect* rect, D3DCOLOR color) override;

    HRESULT SetRenderTarget(std::uint32_t index, Direct3DSurface9* surface) override;
    HRESULT GetRenderTarget(std::uint32_t index, Direct3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(Direct3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(Direct3DSurface9** surface) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color, float z,
                  std::uint32_t stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(std::uint32_t index, const D3DLIGHT9* light) override;
    HRESULT LightEnable(std::uint32_t index, std::int32_t enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) override;
    HRESULT SetTexture(std::uint32_t stage, Direct3DBaseTexture9* texture) override;
    HRESULT GetTexture(std::uint32_t stage, Direct3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 std::uint32_t value) override;
    HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 std::uint32_t* value) override;
    HRESULT SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) override;
    HRESULT GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t* value) override;
    HRESULT SetScissorRect(const Rect* rect) override;
    HRESULT GetScissorRect(Rect* rect) override;

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                            std::uint32_t stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minIndex, std::uint32_t vertexCount,
                                   std::uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, std::uint32_t stride) override;

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    Direct3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(Direct3DVertexDeclaration9* declaration) override;
    HRESULT SetFVF(std::uint32_t fvf) override;
    HRESULT GetFVF(std::uint32_t* fvf) override;
    HRESULT CreateVertexShader(const std::uint32_t* code, Direct3DVertexShader9** shader) override;
    HRESULT SetVertexShader(Direct3DVertexShader9* shader) override;
    HRESULT CreatePixelShader(const std::uint32_t* code, Direct3DPixelShader9** shader) override;
    HRESULT SetPixelShader(Direct3DPixelShader9* shader) override;
    HRESULT SetVertexShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) override;
    HRESULT SetVertexShaderConstantI(std::uint32_t first, const std::int32_t* data,
                                     std::uint32_t count) override;
    HRESULT SetVertexShaderConstantB(std::uint32_t first, const std::int32_t* data,
                                     std::uint32_t count) override;
    HRESULT SetPixelShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) override;
    HRESULT SetPixelShaderConstantI(std::uint32_t first, const std::int32_t* data,
                                    std::uint32_t count) override;
    HRESULT SetPixelShaderConstantB(std::uint32_t first, const std::int32_t* data,
                                    std::uint32_t count) override;
    HRESULT GetVertexShaderConstantF(std::uint32_t first, float* data, std::uint32_t count) override;
    HRESULT GetVertexShaderConstantB(std::uint32_t first, std::int32_t* data, std::uint32_t count) override;
    HRESULT GetPixelShaderConstantF(std::uint32_t first, float* data, std::uint32_t count) override;

    // The swap chain's present.
    HRESULT PresentFromSwapChain(const Rect* source, const Rect* destination, WindowHandle window);

  protected:
    DeviceBase(Direct3D9* direct3d, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps);
    ~DeviceBase() override;
    // Makes the back buffer, the swap chain and the automatic depth buffer; the implementation calls it
    // once it can give resources their storage.
    HRESULT Initialize();
    // Drops every bound object and the back buffer; the implementation calls it while it can still free
    // its storage.
    void ReleaseBoundObjects();

    const DeviceStates& States() const { return states_; }
    const D3DPRESENT_PARAMETERS& Parameters() const { return parameters_; }
    SurfaceBase* RenderTarget(int index) const { return renderTargets_[static_cast<std::size_t>(index)]; }
    SurfaceBase* DepthStencil() const { return depthStencil_; }
    SurfaceBase* BackBuffer() const { return backBuffer_; }
    // The texture of a stage when it is a 2D texture of this device, else null.
    TextureObject* StageTexture(int stage) const;
    bool HasVertexDeclaration() const { return declaration_ != nullptr; }
    // The elements of the bound declaration; null while a vertex format is in force.
    const std::vector<D3DVERTEXELEMENT9>* DeclarationElements() const {
        return declaration_ != nullptr ? &static_cast<VertexDeclarationObject*>(declaration_)->Elements()
                                       : nullptr;
    }
    // The shaders bound now (null: the fixed-function stage of that kind).
    const ShaderSource* BoundVertexShader() const { return vertexShader_; }
    const ShaderSource* BoundPixelShader() const { return pixelShader_; }

    // Whether resources of that pool and usage keep their pixels in memory.
    virtual bool KeepsTextureInMemory(D3DPOOL pool, std::uint32_t usage) const = 0;
    virtual bool KeepsSurfaceInMemory(SurfaceKind kind, D3DPOOL pool) const = 0;
    // Storage in the back end; the resource is released when it fails.
    virtual HRESULT MakeTextureStorage(TextureObject& texture) = 0;
    virtual HRESULT MakeSurfaceStorage(SurfaceObject& surface, SurfaceKind kind) = 0;
    // Checked copies (formats and rectangles fit).
    virtual HRESULT CopyIntoSurface(SurfaceBase& source, const Rect& sourceRect, SurfaceBase& destination,
                                    Point at) = 0;
    virtual HRESULT CopyTextureLevels(TextureObject& source, TextureObject& destination) = 0;
    virtual HRESULT ReadRenderTarget(SurfaceBase& source, SurfaceBase& destination) = 0;
    virtual HRESULT StretchSurface(SurfaceBase& source, const Rect& sourceRect, SurfaceBase& destination,
                                   const Rect& destinationRect, D3DTEXTUREFILTERTYPE filter) = 0;
    virtual HRESULT FillSurface(SurfaceBase& surface, const Rect& rect, D3DCOLOR color) = 0;
    // Rectangles already limited to the viewport (and the scissor rectangle when it is on).
    virtual HRESULT ClearTargets(const std::vector<Rect>& rects, std::uint32_t flags, D3DCOLOR color, float z,
                                 std::uint32_t stencil) = 0;
    virtual HRESULT DrawVertices(const DrawCall& draw) = 0;
    virtual HRESULT PresentBackBuffer(const Rect* source, const Rect* destination, WindowHandle window) = 0;
    virtual HRESULT CooperativeLevel() { return D3D_OK; }
    virtual void StatesChanged(StateGroup /*group*/) {}
    // Whether the back end can build the shader from its text (a compiler's check); the shader is not
    // made when it cannot.
    virtual HRESULT CheckShaderText(const ShaderSource& /*shader*/) { return D3D_OK; }
    // Every call as made (the recording fake keeps them).
    virtual void Trace(DeviceOp /*op*/, std::initializer_list<std::uint32_t> /*args*/, const void* /*object*/,
                       const void* /*data*/ = nullptr, std::size_t /*bytes*/ = 0) {}

  private:
    HRESULT MakeSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format, D3DPOOL pool,
                        std::uint32_t usage, SurfaceKind kind, bool lockable, SurfaceObject** made);
    SurfaceBase* OwnSurface(Direct3DSurface9* surface) const;
    bool IsRenderTargetSurface(SurfaceBase& surface) const;
    void ResetViewportTo(const SurfaceBase& target);
    HRESULT CheckDraw(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                      std::uint32_t stride) const;
    void ReplaceBound(SurfaceBase*& slot, SurfaceBase* surface);
    template <class Object, class Interface>
    HRESULT MakeShader(const std::uint32_t* code, bool vertex, Interface** shader);
    template <class Object, class Interface>
    HRESULT BindShader(Interface* shader, Object*& slot);

    Direct3D9* direct3d_;
    D3DPRESENT_PARAMETERS parameters_;
    D3DCAPS9 caps_;
    DeviceStates states_{};
    std::array<Direct3DBaseTexture9*, kMaxSamplers> textures_{};
    std::array<SurfaceBase*, 1> renderTargets_{};
    SurfaceBase* depthStencil_ = nullptr;
    SurfaceObject* backBuffer_ = nullptr;
    Direct3DSwapChain9* swapChain_ = nullptr;
    Direct3DVertexDeclaration9* declaration_ = nullptr;
    VertexShaderObject* vertexShader_ = nullptr;
    PixelShaderObject* pixelShader_ = nullptr;
    bool inScene_ = false;
};

}  // namespace plat
