// The OpenGL storage of a resource: a texture with its levels (textures, render targets, back buffers,
// default-pool off-screen surfaces) or a renderbuffer (depth buffers). Pixels move in the format's own
// byte layout, row 0 first: the device draws with row 0 at the top of Direct3D's screen, so memory, GL
// and the engine agree on rows without flipping.
#pragma once

#include <memory>

#include "platform/d3d/opengl/gl_context.h"
#include "platform/d3d/opengl/gl_formats.h"
#include "platform/d3d/resource_objects.h"

namespace plat {

class GlImage final : public GpuImage {
  public:
    // Null when OpenGL cannot make it.
    static std::unique_ptr<GlImage> Create(std::shared_ptr<GlContext> context, D3DFORMAT format, int width,
                                           int height, int levels);
    ~GlImage() override;

    void Upload(int level, const PixelPlane& from, const Rect& rect) override;
    void Download(int level, const Rect& rect, PixelPlane& into) override;
    // Copies the source rectangle of memory pixels to the point of a level.
    void UploadAt(int level, const PixelPlane& from, const Rect& fromRect, Point at);
    // Attaches the level to the framebuffer bound at target (colour attachment 0, or depth).
    void Attach(GLenum target, int level) const;
    static void Detach(GLenum target, GLenum attachment);

    bool IsDepth() const { return format_.depth; }
    // Whether the stored alpha stands for unused bits and must stay one.
    bool KeepsOpaqueAlpha() const { return format_.opaqueAlphaBits != 0; }
    GLenum DepthAttachment() const;
    GLuint Name() const { return name_; }

  private:
    GlImage(std::shared_ptr<GlContext> context, const GlFormat& format, GLuint name);

    std::shared_ptr<GlContext> context_;
    GlFormat format_;
    GLuint name_;
};

}  // namespace plat
