/*
 * Walks the format's fields in their fixed order, adding each present field's size to a running
 * byte offset. The result gives each colour and coordinate set's offset, and the offset left at
 * the end is the vertex size.
 */
#include "platform/d3d/opengl/vertex_layout.h"

#include "platform/d3d/d3d_constants.h"

namespace plat {

namespace {

constexpr int kFloatBytes = 4;
constexpr int kColorBytes = 4;
constexpr int kTexCoordSizeShift = 16;
// The two bits of a coordinate set's size: 0 two floats, 1 three, 2 four, 3 one.
constexpr int kTexCoordFloats[4] = {2, 3, 4, 1};

}  // namespace

VertexLayout DecodeVertexFormat(std::uint32_t fvf) {
    VertexLayout layout{};
    const std::uint32_t position = fvf & D3DFVF_POSITION_MASK;
    if (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) return layout;
    layout.pretransformed = position == D3DFVF_XYZRHW;
    layout.positionFloats = layout.pretransformed ? 4 : 3;
    int offset = layout.positionFloats * kFloatBytes;
    // Normal and point size take space but their offsets are not recorded.
    if ((fvf & D3DFVF_NORMAL) != 0) offset += 3 * kFloatBytes;
    if ((fvf & D3DFVF_PSIZE) != 0) offset += kFloatBytes;
    layout.diffuseOffset = -1;
    layout.specularOffset = -1;
    if ((fvf & D3DFVF_DIFFUSE) != 0) {
        layout.diffuseOffset = offset;
        offset += kColorBytes;
    }
    if ((fvf & D3DFVF_SPECULAR) != 0) {
        layout.specularOffset = offset;
        offset += kColorBytes;
    }
    layout.texCoordSets = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    // Above eight sets the whole layout comes back invalid, so the arrays below are never indexed
    // past their size.
    if (layout.texCoordSets > kMaxTexCoordSets) return VertexLayout{};
    for (int set = 0; set < layout.texCoordSets; ++set) {
        // Set n's two size bits sit at 16 + 2n. For set 1 with value 1 (bits 18-19), the set holds
        // three floats and the offset advances by 12.
        const int floats = kTexCoordFloats[(fvf >> (kTexCoordSizeShift + 2 * set)) & 3];
        layout.texCoordOffset[set] = offset;
        layout.texCoordFloats[set] = floats;
        offset += floats * kFloatBytes;
    }
    layout.size = offset;
    layout.valid = true;
    return layout;
}

}  // namespace plat
