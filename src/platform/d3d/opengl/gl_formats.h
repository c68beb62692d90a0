// How each format is stored in OpenGL: the internal format, the client format and type its pixels move
// in (the same bytes as in memory), and the swizzle that makes formats without alpha read alpha as 1 and
// luminance formats read as grey.
//
// Formats with unused bits (X8R8G8B8, X1R5G5B5) are stored with alpha in those bits. The images keep that
// alpha at one (on creation, upload, draw, clear and copy) so that the stored pixels are what the format
// means: blending that reads the destination's alpha and copies into formats with alpha see one.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "platform/d3d/d3d_constants.h"

namespace plat {

struct GlFormat {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    GLint swizzle[4];
    bool depth;
    // The unused bits of a pixel, stored as alpha and kept set; 0 for formats without such bits.
    std::uint32_t opaqueAlphaBits;
};

// Null for a format OpenGL does not store here.
const GlFormat* FindGlFormat(D3DFORMAT format);

}  // namespace plat
