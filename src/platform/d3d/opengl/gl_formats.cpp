/*
 * Maps Direct3D formats to their OpenGL storage through one fixed table that FindGlFormat searches
 * in order. Each entry holds the internal format, the client format and type that match the memory
 * byte layout, the swizzle, whether it is a depth format, and the unused bits to hold at one. A
 * format missing from the table gives null.
 */
#include "platform/d3d/opengl/gl_formats.h"

namespace plat {

namespace {

// Short names for the swizzle sources keep each table row on one line; ONE makes the channel read
// as 1.
constexpr GLint R = GL_RED;
constexpr GLint G = GL_GREEN;
constexpr GLint B = GL_BLUE;
constexpr GLint A = GL_ALPHA;
constexpr GLint ONE = GL_ONE;

struct Entry {
    D3DFORMAT format;
    GlFormat gl;
};

// BGRA with the _REV packed types reads a little-endian A8R8G8B8 or A1R5G5B5 word as it lies in
// memory. Luminance formats repeat red into rgb, and formats without blue or alpha read them as 1.
// The depth rows keep an identity swizzle, which goes unused because GlImage makes depth formats
// into renderbuffers.
constexpr Entry kEntries[] = {
    {D3DFMT_R5G6B5, {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {R, G, B, ONE}, false, 0}},
    {D3DFMT_X1R5G5B5, {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {R, G, B, ONE}, false, 0x8000}},
    {D3DFMT_A1R5G5B5, {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {R, G, B, A}, false, 0}},
    {D3DFMT_A4R4G4B4, {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {R, G, B, A}, false, 0}},
    // Unsized, with bytes in blue-green-red-alpha order, the driver keeps the window's own byte order: the
    // back buffer then reaches the window at present as a plain copy instead of a converting draw.
    {D3DFMT_X8R8G8B8, {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, ONE}, false, 0xFF000000u}},
    {D3DFMT_A8R8G8B8, {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {R, G, B, A}, false, 0}},
    {D3DFMT_L8, {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {R, R, R, ONE}, false, 0}},
    {D3DFMT_A8L8, {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {R, R, R, G}, false, 0}},
    {D3DFMT_L16, {GL_R16, GL_RED, GL_UNSIGNED_SHORT, {R, R, R, ONE}, false, 0}},
    {D3DFMT_G16R16, {GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {R, G, ONE, ONE}, false, 0}},
    {D3DFMT_A16B16G16R16, {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {R, G, B, A}, false, 0}},
    {D3DFMT_R16F, {GL_R16F, GL_RED, GL_HALF_FLOAT, {R, ONE, ONE, ONE}, false, 0}},
    {D3DFMT_G16R16F, {GL_RG16F, GL_RG, GL_HALF_FLOAT, {R, G, ONE, ONE}, false, 0}},
    {D3DFMT_A16B16G16R16F, {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {R, G, B, A}, false, 0}},
    {D3DFMT_R32F, {GL_R32F, GL_RED, GL_FLOAT, {R, ONE, ONE, ONE}, false, 0}},
    {D3DFMT_G32R32F, {GL_RG32F, GL_RG, GL_FLOAT, {R, G, ONE, ONE}, false, 0}},
    {D3DFMT_A32B32G32R32F, {GL_RGBA32F, GL_RGBA, GL_FLOAT, {R, G, B, A}, false, 0}},
    {D3DFMT_D16, {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {R, G, B, A}, true, 0}},
    {D3DFMT_D24X8, {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {R, G, B, A}, true, 0}},
    {D3DFMT_D24S8, {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {R, G, B, A}, true, 0}},
    {D3DFMT_D32, {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {R, G, B, A}, true, 0}},
};

}  // namespace

// A linear search over the 21 entries; the pointer it returns refers to the static table and stays
// valid for the program's whole run.
const GlFormat* FindGlFormat(D3DFORMAT format) {
    for (const Entry& entry : kEntries) {
        if (entry.format == format) return &entry.gl;
    }
    return nullptr;
}

}  // namespace plat
