// The resources both implementations hand out: textures with their level surfaces, stand-alone surfaces
// (render targets, depth buffers, off-screen surfaces, back buffers), volume textures, buffers and vertex
// declarations. A resource keeps its pixels in memory (a PixelPlane) when the processor may reach them
// and in a GpuImage of the back end when the graphics device draws with them; some keep both.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/d3d_interfaces.h"
#include "platform/d3d/pixel_plane.h"
#include "platform/d3d/ref_counted.h"

namespace plat {

// A back end's storage of one image (all levels of a texture, or one surface). It moves pixels between
// memory and itself at the same coordinates.
class GpuImage {
  public:
    virtual ~GpuImage() = default;
    virtual void Upload(int level, const PixelPlane& from, const Rect& rect) = 0;
    virtual void Download(int level, const Rect& rect, PixelPlane& into) = 0;
};

class SurfaceBase : public Direct3DSurface9 {
  public:
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const Rect* rect, std::uint32_t flags) override;
    HRESULT UnlockRect() override;

    const D3DSURFACE_DESC& Desc() const { return desc_; }
    const FormatInfo& Format() const { return *FindFormat(desc_.Format); }
    int Width() const { return static_cast<int>(desc_.Width); }
    int Height() const { return static_cast<int>(desc_.Height); }
    Rect Bounds() const { return Rect{0, 0, Width(), Height()}; }
    // The device that made it: a device refuses resources of another one.
    const void* Owner() const { return owner_; }
    bool IsLocked() const { return locked_; }
    // Pixels in memory, or null when only the back end holds them.
    virtual PixelPlane* Plane() = 0;
    virtual GpuImage* Gpu() = 0;
    virtual int GpuLevel() const = 0;

  protected:
    SurfaceBase(const void* owner, const D3DSURFACE_DESC& desc, bool lockable);
    ~SurfaceBase() override = default;

  private:
    const void* owner_;
    D3DSURFACE_DESC desc_;
    bool lockable_;
    bool locked_ = false;
    Rect lockedRect_{};
    std::uint32_t lockFlags_ = 0;
    PixelPlane readBack_;  // pixels of a surface without memory pixels while it is locked
};

// A surface of its own: render target, depth buffer, off-screen surface or back buffer.
class SurfaceObject final : public RefCounted<SurfaceBase> {
  public:
    SurfaceObject(const void* owner, const D3DSURFACE_DESC& desc, bool lockable, bool inMemory);
    PixelPlane* Plane() override { return plane_.Empty() ? nullptr : &plane_; }
    GpuImage* Gpu() override { return gpu_.get(); }
    int GpuLevel() const override { return 0; }
    void SetGpu(std::unique_ptr<GpuImage> gpu) { gpu_ = std::move(gpu); }

  private:
    PixelPlane plane_;
    std::unique_ptr<GpuImage> gpu_;
};

class TextureObject;

// One level of a texture; it lives and dies with its texture and shares its reference count.
class LevelSurface final : public SurfaceBase {
  public:
    LevelSurface(TextureObject& texture, int level, const D3DSURFACE_DESC& desc, bool lockable,
                 bool inMemory);
    ~LevelSurface() override = default;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    PixelPlane* Plane() override { return plane_.Empty() ? nullptr : &plane_; }
    GpuImage* Gpu() override;
    int GpuLevel() const override { return level_; }
    TextureObject& Texture() { return texture_; }

  private:
    TextureObject& texture_;
    int level_;
    PixelPlane plane_;
};

class TextureObject final : public RefCounted<Direct3DTexture9> {
  public:
    // levels is the real count (not 0). inMemory gives every level memory pixels.
    TextureObject(const void* owner, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                  std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, bool inMemory);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    std::uint32_t GetLevelCount() override { return static_cast<std::uint32_t>(levels_.size()); }
    HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(std::uint32_t level, Direct3DSurface9** surface) override;
    HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT* locked, const Rect* rect,
                     std::uint32_t flags) override;
    HRESULT UnlockRect(std::uint32_t level) override;

    const void* Owner() const { return owner_; }
    int Levels() const { return static_cast<int>(levels_.size()); }
    LevelSurface& Level(int level) { return *levels_[static_cast<std::size_t>(level)]; }
    const D3DSURFACE_DESC& Desc() const { return levels_.front()->Desc(); }
    GpuImage* Gpu() { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuImage> gpu) { gpu_ = std::move(gpu); }

  private:
    const void* owner_;
    std::vector<std::unique_ptr<LevelSurface>> levels_;
    std::unique_ptr<GpuImage> gpu_;
};

// Held in memory by both implementations: nothing draws with a volume texture here.
class VolumeTextureObject final : public RefCounted<Direct3DVolumeTexture9> {
  public:
    VolumeTextureObject(const void* owner, const D3DVOLUME_DESC& desc, std::uint32_t levels);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    std::uint32_t GetLevelCount() override { return static_cast<std::uint32_t>(levels_.size()); }
    HRESULT GetLevelDesc(std::uint32_t level, D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(std::uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                    std::uint32_t flags) override;
    HRESULT UnlockBox(std::uint32_t level) override;

    const void* Owner() const { return owner_; }
    // Same shapes and format: copies every level.
    void CopyFrom(const VolumeTextureObject& source);

  private:
    struct Level {
        D3DVOLUME_DESC desc;
        int rowPitch;
        int slicePitch;
        std::vector<std::uint8_t> bytes;
        bool locked;
    };
    const void* owner_;
    std::vector<Level> levels_;
};

template <class Interface>
class BufferObject final : public RefCounted<Interface> {
  public:
    BufferObject(const void* owner, std::uint32_t length) : owner_(owner), bytes_(length) {}
    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t /*flags*/) override {
        const std::uint64_t end = static_cast<std::uint64_t>(offset) + (size == 0 ? 0 : size);
        if (data == nullptr || locked_ || offset > bytes_.size() || end > bytes_.size())
            return D3DERR_INVALIDCALL;
        *data = bytes_.data() + offset;
        locked_ = true;
        return D3D_OK;
    }
    HRESULT Unlock() override {
        if (!locked_) return D3DERR_INVALIDCALL;
        locked_ = false;
        return D3D_OK;
    }
    const void* Owner() const { return owner_; }

  private:
    const void* owner_;
    std::vector<std::uint8_t> bytes_;
    bool locked_ = false;
};

class VertexDeclarationObject final : public RefCounted<Direct3DVertexDeclaration9> {
  public:
    explicit VertexDeclarationObject(const void* owner, std::vector<D3DVERTEXELEMENT9> elements)
        : owner_(owner), elements_(std::move(elements)) {}
    const void* Owner() const { return owner_; }
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }

  private:
    const void* owner_;
    std::vector<D3DVERTEXELEMENT9> elements_;
};

// The count of levels a texture of that size gets when 0 (a full chain) is asked for.
std::uint32_t FullMipChainLength(std::uint32_t width, std::uint32_t height);

}  // namespace plat
