/*
 * Creates and manages the OpenGL object behind a GPU image: a texture with all its levels for
 * colour formats, or a renderbuffer for depth formats. At creation, formats with unused bits are
 * filled with opaque alpha. Uploads send rows through a temporary plane that sets those bits
 * again, and downloads read a level through the context's copy framebuffer. Create, the
 * destructor, uploads and downloads first make the shared context current; when that fails they do
 * nothing, and Create returns null. Texture work binds on a scratch unit so the units the device
 * draws with are left alone.
 */
#include "platform/d3d/opengl/gl_image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace plat {

namespace {

// Making and filling textures binds them on a unit of their own, so that the units the device draws with
// keep what it bound there.
constexpr GLenum kScratchUnit = GL_TEXTURE15;

void BindForWork(GLuint name) {
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, name);
}

// Row length is counted in pixels, so the pitch has to be a whole number of pixels; alignment 1
// accepts any pitch. For example, a 256-byte pitch of 4-byte pixels gives a row length of 64. The
// pack and unpack state stays set, so it is set again before every transfer.
void SetUnpackRows(const PixelPlane& plane) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, plane.Pitch() / plane.Format().bytesPerPixel);
}

// The counterpart for glReadPixels, used when reading into a plane with the given pitch.
void SetPackRows(const PixelPlane& plane) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, plane.Pitch() / plane.Format().bytesPerPixel);
}

// ORs bits into every pixel of every row. Each pixel is read and written with memcpy because rows
// need not be aligned for Pixel.
template <typename Pixel>
void SetBitsInRows(PixelPlane& plane, Pixel bits) {
    for (int y = 0; y < plane.Height(); ++y) {
        std::uint8_t* row = plane.Row(y);
        for (int x = 0; x < plane.Width(); ++x) {
            Pixel value;
            std::memcpy(&value, row + x * sizeof(Pixel), sizeof(Pixel));
            value = static_cast<Pixel>(value | bits);
            std::memcpy(row + x * sizeof(Pixel), &value, sizeof(Pixel));
        }
    }
}

// Only X8R8G8B8 and X1R5G5B5 have opaque bits, so only 4-byte and 2-byte pixels occur here. The
// 16-bit path keeps just the low half of bits, for example 0x8000.
void SetOpaqueAlphaBits(PixelPlane& plane, std::uint32_t bits) {
    if (plane.Format().bytesPerPixel == 4) {
        SetBitsInRows<std::uint32_t>(plane, bits);
    } else {
        SetBitsInRows<std::uint16_t>(plane, static_cast<std::uint16_t>(bits));
    }
}

// Opaque black where the format keeps its unused bits as alpha, else nothing to fill from.
PixelPlane StartingPixels(const GlFormat& format, D3DFORMAT d3dFormat, int width, int height) {
    // An empty plane makes MakeTexture pass null data, which leaves the level's contents undefined
    // for formats without opaque bits.
    const FormatInfo* info = FindFormat(d3dFormat);
    if (format.opaqueAlphaBits == 0 || info == nullptr) return PixelPlane{};
    PixelPlane plane(width, height, *info);
    SetOpaqueAlphaBits(plane, format.opaqueAlphaBits);
    return plane;
}

// Allocates every level, halving the size per level with a floor of 1: a 100x40 texture with 4
// levels gets 100x40, 50x20, 25x10 and 12x5. The base and max level are limited to the levels
// made, so the texture is complete for mipmapped sampling.
GLuint MakeTexture(const GlFormat& format, D3DFORMAT d3dFormat, int width, int height, int levels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    BindForWork(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    for (int level = 0; level < levels; ++level) {
        const int levelWidth = std::max(1, width >> level);
        const int levelHeight = std::max(1, height >> level);
        const PixelPlane starting = StartingPixels(format, d3dFormat, levelWidth, levelHeight);
        // Row length is set only when there are pixels to read; with null data nothing is
        // unpacked.
        if (!starting.Empty()) SetUnpackRows(starting);
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format.internalFormat), levelWidth, levelHeight,
                     0, format.format, format.type, starting.Empty() ? nullptr : starting.Row(0));
    }
    return name;
}

// Depth buffers get storage only; Upload and Download skip them.
GLuint MakeRenderbuffer(const GlFormat& format, int width, int height) {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, format.internalFormat, width, height);
    return name;
}

}  // namespace

std::unique_ptr<GlImage> GlImage::Create(std::shared_ptr<GlContext> context, D3DFORMAT format, int width,
                                         int height, int levels) {
    const GlFormat* gl = FindGlFormat(format);
    if (gl == nullptr || !context->MakeCurrent()) return nullptr;
    // Old errors are cleared first, so the single check after creation sees only the errors from
    // this creation.
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLuint name =
        gl->depth ? MakeRenderbuffer(*gl, width, height) : MakeTexture(*gl, format, width, height, levels);
    std::unique_ptr<GlImage> image(new GlImage(std::move(context), *gl, name));
    // On an error the unique_ptr destroys the image, and the destructor deletes the GL name.
    if (glGetError() != GL_NO_ERROR) return nullptr;
    return image;
}

GlImage::GlImage(std::shared_ptr<GlContext> context, const GlFormat& format, GLuint name)
    : context_(std::move(context)), format_(format), name_(name) {}

GlImage::~GlImage() {
    if (!context_->MakeCurrent()) return;
    if (format_.depth) {
        glDeleteRenderbuffers(1, &name_);
    } else {
        glDeleteTextures(1, &name_);
        // Only textures are reported to the context; renderbuffers are not.
        context_->NoteTextureDeleted();
    }
}

void GlImage::Upload(int level, const PixelPlane& from, const Rect& rect) {
    // Writes the rectangle back to the same place in the level.
    UploadAt(level, from, rect, Point{rect.left, rect.top});
}

void GlImage::UploadAt(int level, const PixelPlane& from, const Rect& fromRect, Point at) {
    if (format_.depth || !context_->MakeCurrent()) return;
    const int width = fromRect.right - fromRect.left;
    const int height = fromRect.bottom - fromRect.top;
    BindForWork(name_);
    // Formats without opaque bits upload straight from the caller's plane, starting at the
    // rectangle's first pixel and using the plane's full row length.
    if (format_.opaqueAlphaBits == 0) {
        SetUnpackRows(from);
        glTexSubImage2D(GL_TEXTURE_2D, level, at.x, at.y, width, height, format_.format, format_.type,
                        from.Pixel(fromRect.left, fromRect.top));
        return;
    }
    // Memory may hold anything in the unused bits; what OpenGL stores there must stay opaque.
    PixelPlane opaque(width, height, from.Format());
    // The copy lands at 0,0 in a plane exactly the rectangle's size, so its row 0 is the first row
    // sent; for X8R8G8B8, every copied pixel is then ORed with 0xFF000000.
    CopyPlaneRect(from, fromRect, opaque, Point{0, 0});
    SetOpaqueAlphaBits(opaque, format_.opaqueAlphaBits);
    SetUnpackRows(opaque);
    glTexSubImage2D(GL_TEXTURE_2D, level, at.x, at.y, width, height, format_.format, format_.type,
                    opaque.Row(0));
}

void GlImage::Download(int level, const Rect& rect, PixelPlane& into) {
    if (format_.depth || !context_->MakeCurrent()) return;
    // The level is attached to the context's copy read framebuffer as colour attachment 0 and read
    // from there; that framebuffer stays bound afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->CopyReadFramebuffer());
    Attach(GL_READ_FRAMEBUFFER, level);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    SetPackRows(into);
    // Pixels land in the plane at the same rectangle they came from, in the format's memory
    // layout.
    glReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, format_.format,
                 format_.type, into.Pixel(rect.left, rect.top));
}

// Depth formats attach to the depth or depth-stencil point that DepthAttachment picks; colour
// textures attach the given level to colour attachment 0.
void GlImage::Attach(GLenum target, int level) const {
    if (format_.depth) {
        glFramebufferRenderbuffer(target, DepthAttachment(), GL_RENDERBUFFER, name_);
    } else {
        glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, level);
    }
}

// Binding renderbuffer 0 empties the attachment point whether a texture or a renderbuffer was
// attached.
void GlImage::Detach(GLenum target, GLenum attachment) {
    glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, 0);
}

GLenum GlImage::DepthAttachment() const {
    // In the format table only D24S8 uses the depth-stencil client format, so it is the only one
    // that attaches to depth and stencil together.
    return format_.format == GL_DEPTH_STENCIL ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

}  // namespace plat
