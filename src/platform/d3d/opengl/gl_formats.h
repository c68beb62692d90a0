// How each format is stored in OpenGL: the internal format, the client format and type its pixels move
// in (the same bytes as in memory), and the swizzle that makes formats without alpha read alpha as 1 and
// luminance formats read as grey.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d/d3d_constants.h"

namespace plat {

struct GlFormat {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    GLint swizzle[4];
    bool depth;
};

// Null for a format OpenGL does not store here. rgb8Renderable picks RGB8 for X8R8G8B8 where the context
// can draw into it (else RGBA8 with alpha read as 1).
const GlFormat* FindGlFormat(D3DFORMAT format, bool rgb8Renderable);

}  // namespace plat
