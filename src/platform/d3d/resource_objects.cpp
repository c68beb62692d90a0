/*
 * Implements the shared resource objects. SurfaceBase locks a rectangle of a surface's memory
 * plane, or, when only the back end holds the pixels, of a temporary plane filled from the
 * GpuImage. On unlock it writes the locked rectangle back to the back end unless the lock was
 * read-only. TextureObject owns one LevelSurface per level, each sized by halving; the levels hold
 * no count of their own and forward AddRef and Release to the texture. Volume textures keep each
 * level as a flat byte array and lock boxes of it directly.
 */
#include "platform/d3d/resource_objects.h"

#include <algorithm>

namespace plat {

SurfaceBase::SurfaceBase(const void* owner, const D3DSURFACE_DESC& desc, bool lockable)
    : owner_(owner), desc_(desc), lockable_(lockable) {}

HRESULT SurfaceBase::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

// One lock at a time, and the rectangle (the whole surface when rect is null) must lie inside the
// surface. Without memory pixels the read-back plane is full size, but only the locked area is
// downloaded, and pBits points at the area's top-left in it.
HRESULT SurfaceBase::LockRect(D3DLOCKED_RECT* locked, const Rect* rect, std::uint32_t flags) {
    const Rect area = rect != nullptr ? *rect : Bounds();
    if (locked == nullptr || !lockable_ || locked_ || !IsRectInside(area, Width(), Height())) {
        return D3DERR_INVALIDCALL;
    }
    PixelPlane* plane = Plane();
    if (plane == nullptr) {
        if (Gpu() == nullptr) return D3DERR_INVALIDCALL;
        readBack_ = PixelPlane(Width(), Height(), Format());
        Gpu()->Download(GpuLevel(), area, readBack_);
        plane = &readBack_;
    }
    locked->pBits = plane->Pixel(area.left, area.top);
    locked->Pitch = plane->Pitch();
    locked_ = true;
    lockedRect_ = area;
    lockFlags_ = flags;
    return D3D_OK;
}

// A write lock pushes the locked rectangle to the back end, whether the pixels came from the
// read-back plane or from memory; a read-only lock pushes nothing. The read-back plane is dropped
// after every unlock.
HRESULT SurfaceBase::UnlockRect() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    const bool written = (lockFlags_ & D3DLOCK_READONLY) == 0;
    if (!readBack_.Empty()) {
        if (written) Gpu()->Upload(GpuLevel(), readBack_, lockedRect_);
        readBack_ = PixelPlane();
    } else if (written && Gpu() != nullptr) {
        Gpu()->Upload(GpuLevel(), *Plane(), lockedRect_);
    }
    return D3D_OK;
}

SurfaceObject::SurfaceObject(const void* owner, const D3DSURFACE_DESC& desc, bool lockable, bool inMemory)
    : RefCounted<SurfaceBase>(owner, desc, lockable) {
    // Without inMemory the plane stays empty, so Plane() returns null and locks go through Gpu().
    if (inMemory) plane_ = PixelPlane(Width(), Height(), Format());
}

LevelSurface::LevelSurface(TextureObject& texture, int level, const D3DSURFACE_DESC& desc, bool lockable,
                           bool inMemory)
    : SurfaceBase(texture.Owner(), desc, lockable), texture_(texture), level_(level) {
    if (inMemory) plane_ = PixelPlane(Width(), Height(), Format());
}

// Shares the texture's count, so a surface from GetSurfaceLevel keeps the whole texture alive and
// is released through it.
std::uint32_t LevelSurface::AddRef() {
    return texture_.AddRef();
}

std::uint32_t LevelSurface::Release() {
    return texture_.Release();
}

GpuImage* LevelSurface::Gpu() {
    return texture_.Gpu();
}

// Halves both sides, never below 1, until both are 1: 8x2 goes to 4x1, 2x1 and 1x1, giving 4
// levels.
std::uint32_t FullMipChainLength(std::uint32_t width, std::uint32_t height) {
    std::uint32_t levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

TextureObject::TextureObject(const void* owner, std::uint32_t width, std::uint32_t height,
                             std::uint32_t levels, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                             bool inMemory)
    : owner_(owner) {
    // Default-pool textures can be locked only when they are dynamic.
    const bool lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC) != 0;
    for (std::uint32_t level = 0; level < levels; ++level) {
        // Each level halves the size with a floor of 1: in a 256x64 texture, level 7 is 2x1.
        const D3DSURFACE_DESC desc{format,
                                   D3DRTYPE_SURFACE,
                                   usage,
                                   pool,
                                   D3DMULTISAMPLE_NONE,
                                   0,
                                   std::max(1u, width >> level),
                                   std::max(1u, height >> level)};
        levels_.push_back(
            std::make_unique<LevelSurface>(*this, static_cast<int>(level), desc, lockable, inMemory));
    }
}

HRESULT TextureObject::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC* desc) {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    return levels_[level]->GetDesc(desc);
}

HRESULT TextureObject::GetSurfaceLevel(std::uint32_t level, Direct3DSurface9** surface) {
    if (level >= levels_.size() || surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = levels_[level].get();
    // The reference goes on the texture, since level surfaces share its count.
    AddRef();
    return D3D_OK;
}

HRESULT TextureObject::LockRect(std::uint32_t level, D3DLOCKED_RECT* locked, const Rect* rect,
                                std::uint32_t flags) {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT TextureObject::UnlockRect(std::uint32_t level) {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    return levels_[level]->UnlockRect();
}

VolumeTextureObject::VolumeTextureObject(const void* owner, const D3DVOLUME_DESC& desc, std::uint32_t levels)
    : owner_(owner) {
    // The format must be one FindFormat knows, because its result is dereferenced here and in
    // LockBox.
    const FormatInfo& format = *FindFormat(desc.Format);
    for (std::uint32_t level = 0; level < levels; ++level) {
        D3DVOLUME_DESC levelDesc = desc;
        levelDesc.Width = std::max(1u, desc.Width >> level);
        levelDesc.Height = std::max(1u, desc.Height >> level);
        levelDesc.Depth = std::max(1u, desc.Depth >> level);
        const int rowPitch = RowPitch(static_cast<int>(levelDesc.Width), format);
        const int slicePitch = rowPitch * static_cast<int>(levelDesc.Height);
        // Each level gets a zero-filled array of slicePitch times Depth bytes.
        levels_.push_back(
            Level{levelDesc, rowPitch, slicePitch,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(slicePitch) * levelDesc.Depth), false});
    }
}

HRESULT VolumeTextureObject::GetLevelDesc(std::uint32_t level, D3DVOLUME_DESC* desc) {
    if (level >= levels_.size() || desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = levels_[level].desc;
    return D3D_OK;
}

HRESULT VolumeTextureObject::LockBox(std::uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                                     std::uint32_t /*flags*/) {
    // A level can be locked once until it is unlocked; flags are ignored.
    if (level >= levels_.size() || locked == nullptr || levels_[level].locked) return D3DERR_INVALIDCALL;
    Level& target = levels_[level];
    const D3DBOX whole{0, 0, target.desc.Width, target.desc.Height, 0, target.desc.Depth};
    const D3DBOX area = box != nullptr ? *box : whole;
    // A box must be non-empty on all three axes and end inside the level; the unsigned fields rule
    // out negative starts.
    if (area.Left >= area.Right || area.Top >= area.Bottom || area.Front >= area.Back ||
        area.Right > whole.Right || area.Bottom > whole.Bottom || area.Back > whole.Back) {
        return D3DERR_INVALIDCALL;
    }
    // With rowPitch 64, slicePitch 1024 and 4 bytes per pixel, a box at Left 3, Top 2, Front 1
    // starts at 1024 + 128 + 12 = 1164.
    const std::size_t offset =
        static_cast<std::size_t>(area.Front) * static_cast<std::size_t>(target.slicePitch) +
        static_cast<std::size_t>(area.Top) * static_cast<std::size_t>(target.rowPitch) +
        area.Left * FindFormat(target.desc.Format)->bytesPerPixel;
    locked->pBits = target.bytes.data() + offset;
    locked->RowPitch = target.rowPitch;
    locked->SlicePitch = target.slicePitch;
    target.locked = true;
    return D3D_OK;
}

HRESULT VolumeTextureObject::UnlockBox(std::uint32_t level) {
    if (level >= levels_.size() || !levels_[level].locked) return D3DERR_INVALIDCALL;
    levels_[level].locked = false;
    return D3D_OK;
}

// Copies level by level over this texture's level count, so the source needs at least as many
// levels; lock states stay as they are.
void VolumeTextureObject::CopyFrom(const VolumeTextureObject& source) {
    for (std::size_t level = 0; level < levels_.size(); ++level)
        levels_[level].bytes = source.levels_[level].bytes;
}

}  // namespace plat
