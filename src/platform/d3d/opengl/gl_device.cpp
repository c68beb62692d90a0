/*
 * Runs the device on an OpenGL context. Creation makes the context, a framebuffer, a vertex array
 * and two streaming buffers, and picks which resources keep processor-side planes and which get GL
 * images. Copies, fills and clears work on planes where a surface has one, with changed rectangles
 * uploaded to any image it also has; otherwise they bind the context's copy framebuffers and set
 * targetsChanged_. Present blits the back buffer into a window-sized image, reads that into the
 * SDL window surface and updates it. Every GL call needs the context current first, which each
 * entry point checks.
 */
#include "platform/d3d/opengl/gl_device.h"

#include <SDL.h>

#include <bit>
#include <cmath>

#include "platform/d3d/opengl/present_strips.h"
#include "platform/vblank/vertical_blank.h"
#include "platform/window/window.h"

namespace plat {

namespace {

// 4 MiB of vertices and 1 MiB of indices per stream buffer.
constexpr GLsizeiptr kVertexStreamBytes = 4 << 20;
constexpr GLsizeiptr kIndexStreamBytes = 1 << 20;

// A channel of a clear colour as the float that lands on the value the layer's own encoding gives (the
// top bits of the 8-bit value in channels narrower than 8 bits) whichever way the driver rounds.
float ClearChannel(D3DCOLOR color, int shift, std::uint32_t mask, ChannelLayout layout) {
    const int value = static_cast<int>((color >> shift) & 0xFF);
    const int width = std::popcount(mask);
    if (layout != ChannelLayout::Packed || width == 0 || width >= 8)
        return static_cast<float>(value) / 255.0f;
    // Example: 0x84 in a 5-bit channel gives 132 >> 3 = 16 and 16 / 31, which any rounding stores
    // as 16. Absent channels (width 0), channels of 8 bits or more and non-packed layouts use
    // value / 255.
    return static_cast<float>(value >> (8 - width)) / static_cast<float>((1 << width) - 1);
}

// A packed format without alpha is cleared to an opaque alpha, which is what its stored alpha (if any)
// must hold.
void SetClearColor(D3DCOLOR color, const FormatInfo& target) {
    // D3DCOLOR holds alpha, red, green, blue from the top byte down, hence shifts 24, 16, 8 and 0.
    const bool withoutAlpha = target.layout == ChannelLayout::Packed && target.masks[3] == 0;
    glClearColor(ClearChannel(color, 16, target.masks[0], target.layout),
                 ClearChannel(color, 8, target.masks[1], target.layout),
                 ClearChannel(color, 0, target.masks[2], target.layout),
                 withoutAlpha ? 1.0f : ClearChannel(color, 24, target.masks[3], target.layout));
}

// The rectangle of the window the whole back buffer covers when the source rectangle lands on the
// destination rectangle.
Rect MapWholeBuffer(const Rect& source, const Rect& destination, int width, int height) {
    const double scaleX =
        static_cast<double>(destination.right - destination.left) / (source.right - source.left);
    const double scaleY =
        static_cast<double>(destination.bottom - destination.top) / (source.bottom - source.top);
    // Example: source 10..330 onto destination 0..640 gives scale 2 and left -20; a 320-wide
    // buffer then ends at 620. Source widths and heights of zero would divide by zero.
    const double left = destination.left - source.left * scaleX;
    const double top = destination.top - source.top * scaleY;
    return Rect{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                static_cast<int>(std::lround(left + width * scaleX)),
                static_cast<int>(std::lround(top + height * scaleY))};
}

}  // namespace

GlDevice* GlDevice::Create(Direct3D9* direct3d, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps,
                           WindowHandle focusWindow, HRESULT* result) {
    // The device window wins over the focus window.
    const WindowHandle window = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
    std::string error;
    std::shared_ptr<GlContext> context = GlContext::Create(GetSdlWindow(window), &error);
    *result = D3DERR_NOTAVAILABLE;
    if (context == nullptr) {
        SDL_SetError("%s", error.c_str());
        return nullptr;
    }
    // Failures after construction go through Release rather than delete.
    auto* device = new GlDevice(direct3d, parameters, caps, std::move(context));
    if (!device->SetUpObjects()) {
        device->Release();
        return nullptr;
    }
    *result = device->Initialize();
    if (Failed(*result)) {
        device->Release();
        return nullptr;
    }
    return device;
}

GlDevice::GlDevice(Direct3D9* direct3d, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps,
                   std::shared_ptr<GlContext> context)
    : DeviceBase(direct3d, parameters, caps),
      context_(std::move(context)),
      programs_(context_),
      shaderPrograms_(context_),
      windowCopy_(context_) {}

GlDevice::~GlDevice() {
    ReleaseBoundObjects();
    // With the window gone the objects cannot be deleted here; they go with the context when its
    // last holder lets it go.
    if (!context_->MakeCurrent()) return;
    for (const auto& [state, sampler] : samplers_) glDeleteSamplers(1, &sampler);
    glDeleteBuffers(1, &vertices_.buffer);
    glDeleteBuffers(1, &indices_.buffer);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteFramebuffers(1, &framebuffer_);
}

bool GlDevice::SetUpObjects() {
    glGenFramebuffers(1, &framebuffer_);
    glGenVertexArrays(1, &vertexArray_);
    // The vertex array stays bound, as a core context draws nothing without one.
    glBindVertexArray(vertexArray_);
    for (Stream* stream : {&vertices_, &indices_}) {
        stream->capacity = stream == &vertices_ ? kVertexStreamBytes : kIndexStreamBytes;
        glGenBuffers(1, &stream->buffer);
        glBindBuffer(stream->target, stream->buffer);
        // Allocated once with no data.
        glBufferData(stream->target, stream->capacity, nullptr, GL_STREAM_DRAW);
    }
    // What a vertex without colours or coordinates reads: white, no specular, (0, 0).
    glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
    // Attribute 2 is the specular colour.
    glVertexAttrib4f(2, 0.0f, 0.0f, 0.0f, 0.0f);
    // Coordinate sets start at attribute 3, with w 1.
    for (int set = 0; set < kMaxTexCoordSets; ++set) glVertexAttrib4f(3 + set, 0.0f, 0.0f, 0.0f, 1.0f);
    // Direct3D's flat shading takes the colour of a triangle's first vertex.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Catches an error from any set-up call above; the context is still current from
    // GlContext::Create.
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::KeepsTextureInMemory(D3DPOOL pool, std::uint32_t usage) const {
    // Anything outside the default pool, and dynamic textures, keep a processor copy.
    return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC) != 0;
}

bool GlDevice::KeepsSurfaceInMemory(SurfaceKind /*kind*/, D3DPOOL pool) const {
    return pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH;
}

HRESULT GlDevice::MakeTextureStorage(TextureObject& texture) {
    // System-memory textures get no GL image; other textures get one with all their levels.
    if (texture.Desc().Pool == D3DPOOL_SYSTEMMEM) return D3D_OK;
    const D3DSURFACE_DESC& desc = texture.Desc();
    std::unique_ptr<GlImage> image = GlImage::Create(context_, desc.Format, static_cast<int>(desc.Width),
                                                     static_cast<int>(desc.Height), texture.Levels());
    if (image == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    texture.SetGpu(std::move(image));
    return D3D_OK;
}

HRESULT GlDevice::MakeSurfaceStorage(SurfaceObject& surface, SurfaceKind /*kind*/) {
    // A surface kept in memory works from its plane and gets no image.
    if (surface.Plane() != nullptr) return D3D_OK;
    std::unique_ptr<GlImage> image =
        GlImage::Create(context_, surface.Desc().Format, surface.Width(), surface.Height(), 1);
    if (image == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    surface.SetGpu(std::move(image));
    return D3D_OK;
}

GlImage* GlDevice::ImageOf(SurfaceBase& surface) {
    // Null when the surface has no image; any image set here is a GlImage.
    return static_cast<GlImage*>(surface.Gpu());
}

std::uint32_t GlDevice::WritableChannels(SurfaceBase& target) {
    // An image that keeps opaque alpha gets no alpha writes.
    return ImageOf(target)->KeepsOpaqueAlpha() ? kColorChannels : kAllChannels;
}

void GlDevice::RestoreOpaqueAlpha(const Rect& rect) {
    // Leaves the colour mask on alpha and the scissor on; each caller sets both again before its
    // next write.
    SetColorMask(kAlphaChannel);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    SetScissor(true, rect);
    glClear(GL_COLOR_BUFFER_BIT);
}

HRESULT GlDevice::CopyIntoSurface(SurfaceBase& source, const Rect& sourceRect, SurfaceBase& destination,
                                  Point at) {
    if (destination.Plane() != nullptr) {
        CopyPlaneRect(*source.Plane(), sourceRect, *destination.Plane(), at);
        // Example: a 10 by 8 source at (4, 6) writes {4, 6, 14, 14}, and only that is uploaded.
        const Rect written{at.x, at.y, at.x + sourceRect.right - sourceRect.left,
                           at.y + sourceRect.bottom - sourceRect.top};
        if (destination.Gpu() != nullptr)
            destination.Gpu()->Upload(destination.GpuLevel(), *destination.Plane(), written);
        return D3D_OK;
    }
    GlImage* image = ImageOf(destination);
    if (image == nullptr || image->IsDepth()) return D3DERR_INVALIDCALL;
    // The source must have a plane; depth images are refused above.
    image->UploadAt(destination.GpuLevel(), *source.Plane(), sourceRect, at);
    return D3D_OK;
}

HRESULT GlDevice::CopyTextureLevels(TextureObject& source, TextureObject& destination) {
    // Copies the destination's level count, so the source needs at least as many levels with
    // planes; levels copied before a failure stay copied.
    for (int level = 0; level < destination.Levels(); ++level) {
        const PixelPlane& from = *source.Level(level).Plane();
        const HRESULT result =
            CopyIntoSurface(source.Level(level), from.Bounds(), destination.Level(level), Point{0, 0});
        if (Failed(result)) return result;
    }
    return D3D_OK;
}

HRESULT GlDevice::ReadRenderTarget(SurfaceBase& source, SurfaceBase& destination) {
    GlImage* image = ImageOf(source);
    if (image == nullptr) return D3DERR_INVALIDCALL;
    // Reads the whole source level; the destination must have a plane.
    image->Download(source.GpuLevel(), source.Bounds(), *destination.Plane());
    return D3D_OK;
}

void GlDevice::BindSurfaceForDrawing(SurfaceBase& surface) {
    // Callers make the context current first. Drawing into the copy framebuffer replaces the
    // device's own targets, which targetsChanged_ records.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_->CopyDrawFramebuffer());
    ImageOf(surface)->Attach(GL_DRAW_FRAMEBUFFER, surface.GpuLevel());
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    targetsChanged_ = true;
}

HRESULT GlDevice::StretchSurface(SurfaceBase& source, const Rect& sourceRect, SurfaceBase& destination,
                                 const Rect& destinationRect, D3DTEXTUREFILTERTYPE filter) {
    GlImage* from = ImageOf(source);
    GlImage* to = ImageOf(destination);
    if (from == nullptr || to == nullptr || !context_->MakeCurrent()) return D3DERR_INVALIDCALL;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->CopyReadFramebuffer());
    from->Attach(GL_READ_FRAMEBUFFER, source.GpuLevel());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    BindSurfaceForDrawing(destination);
    // The scissor would clip the blit.
    SetScissor(false, Rect{});
    SetColorMask(kAllChannels);
    // Equal sizes copy with nearest so each pixel lands unchanged.
    const bool sameSize =
        sourceRect.right - sourceRect.left == destinationRect.right - destinationRect.left &&
        sourceRect.bottom - sourceRect.top == destinationRect.bottom - destinationRect.top;
    glBlitFramebuffer(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom,
                      destinationRect.left, destinationRect.top, destinationRect.right,
                      destinationRect.bottom, GL_COLOR_BUFFER_BIT,
                      filter == D3DTEXF_LINEAR && !sameSize ? GL_LINEAR : GL_NEAREST);
    // The blit writes all channels whatever the colour mask, so a destination that keeps opaque
    // alpha gets it back after a source with alpha.
    if (to->KeepsOpaqueAlpha() && !from->KeepsOpaqueAlpha()) RestoreOpaqueAlpha(destinationRect);
    return D3D_OK;
}

HRESULT GlDevice::FillSurface(SurfaceBase& surface, const Rect& rect, D3DCOLOR color) {
    if (surface.Plane() != nullptr) {
        FillPlaneRect(*surface.Plane(), rect, color);
        if (surface.Gpu() != nullptr) surface.Gpu()->Upload(surface.GpuLevel(), *surface.Plane(), rect);
        return D3D_OK;
    }
    if (ImageOf(surface) == nullptr || !context_->MakeCurrent()) return D3DERR_INVALIDCALL;
    BindSurfaceForDrawing(surface);
    SetScissor(true, rect);
    SetColorMask(kAllChannels);
    // Clears to the value the processor fill of FillPlaneRect would give this format.
    SetClearColor(color, surface.Format());
    glClear(GL_COLOR_BUFFER_BIT);
    return D3D_OK;
}

HRESULT GlDevice::ClearTargets(const std::vector<Rect>& rects, std::uint32_t flags, D3DCOLOR color, float z,
                               std::uint32_t stencil) {
    if (!context_->MakeCurrent()) return D3DERR_DEVICELOST;
    BindTargets();
    GLbitfield mask = 0;
    if ((flags & D3DCLEAR_TARGET) != 0) {
        mask |= GL_COLOR_BUFFER_BIT;
        SetColorMask(kAllChannels);
        // The colour is narrowed by the format of render target 0.
        SetClearColor(color, RenderTarget(0)->Format());
    }
    if ((flags & D3DCLEAR_ZBUFFER) != 0) {
        mask |= GL_DEPTH_BUFFER_BIT;
        // glClear honours the depth write mask, so it is opened first.
        SetDepthWrite(true);
        glClearDepth(z);
    }
    if ((flags & D3DCLEAR_STENCIL) != 0) {
        mask |= GL_STENCIL_BUFFER_BIT;
        glClearStencil(static_cast<GLint>(stencil));
    }
    // An empty list clears nothing; each rectangle is a separate scissored clear.
    for (const Rect& rect : rects) {
        SetScissor(true, rect);
        glClear(mask);
    }
    return D3D_OK;
}

HRESULT GlDevice::PresentBackBuffer(const Rect* source, const Rect* destination, WindowHandle /*window*/) {
    // A window another client destroyed is noted by the window layer as soon as its event or an error
    // naming it arrives; the next message peek closes it.
    SDL_Window* window = context_->LiveWindow();
    if (window == nullptr || IsWindowLost(window) || !context_->MakeCurrent()) return D3DERR_DEVICELOST;
    // The window parameter is ignored: the pixels always go to the context's window.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || !CopyBackBufferToWindow(source, destination, *surface)) {
        return D3DERR_DRIVERINTERNALERROR;
    }
    // The window shows the frame as soon as it gets it, so it gets it at the blank: frames then leave at
    // the display's pace, however long each one took to draw and read back.
    if (Parameters().PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) {
        // Waits before SDL_UpdateWindowSurface, after the read back, so the wait does not delay
        // drawing.
        WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN);
    }
    return SDL_UpdateWindowSurface(window) == 0 ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

bool GlDevice::CopyBackBufferToWindow(const Rect* source, const Rect* destination, SDL_Surface& surface) {
    // An image the size of the window surface, from windowCopy_.
    GlImage* shown = windowCopy_.ImageFor(surface.w, surface.h);
    if (shown == nullptr) return false;
    SurfaceBase& buffer = *BackBuffer();
    const Rect from = source != nullptr ? *source : buffer.Bounds();
    const Rect to = destination != nullptr ? *destination : Rect{0, 0, surface.w, surface.h};
    // The whole buffer is placed so that the source rectangle lands on the destination rectangle;
    // the blit then copies the whole buffer.
    const Rect placed = MapWholeBuffer(from, to, buffer.Width(), buffer.Height());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->CopyReadFramebuffer());
    ImageOf(buffer)->Attach(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_->CopyDrawFramebuffer());
    shown->Attach(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    targetsChanged_ = true;
    SetColorMask(kAllChannels);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Clears the parts of the window the placed buffer leaves uncovered to opaque black, so every
    // pixel of the surface is written.
    const UncoveredStrips strips = FindUncoveredStrips(placed, surface.w, surface.h);
    for (int i = 0; i < strips.count; ++i) {
        SetScissor(true, strips.rects[i]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    SetScissor(false, Rect{});
    // Nearest at 1:1 keeps pixels exact; any scaling filters linearly.
    const bool sameSize =
        placed.right - placed.left == buffer.Width() && placed.bottom - placed.top == buffer.Height();
    // Both images hold the top row first: the copy keeps the rows' order.
    glBlitFramebuffer(0, 0, buffer.Width(), buffer.Height(), placed.left, placed.top, placed.right,
                      placed.bottom, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    // The pixels reach the SDL surface only here; the caller then shows them.
    return windowCopy_.ReadInto(surface);
}

}  // namespace plat
