/*
 * Turns a list of vertex declaration elements into offsets and counts. Each element is placed by
 * its usage, and any element the layout cannot express makes the whole decode fail. Position,
 * colours and coordinate sets go into the VertexLayout; normals, tangents, binormals and blend
 * data go into the shader-only table. Other usages are skipped, and the size is the end of the
 * furthest element.
 */
#include "platform/d3d/opengl/declaration_layout.h"

#include <algorithm>

#include "platform/d3d/d3d_constants.h"

namespace plat {

namespace {

constexpr int kFloatBytes = 4;
constexpr int kPackedBytes = 4;

// The floats of FLOAT1..FLOAT4, 0 for any other type.
int FloatCount(std::uint8_t type) {
    // Relies on FLOAT1..FLOAT4 being the lowest, consecutive type values: FLOAT3 gives 3, and
    // ElementBytes then gives 12.
    return type <= D3DDECLTYPE_FLOAT4 ? type - D3DDECLTYPE_FLOAT1 + 1 : 0;
}

int ElementBytes(std::uint8_t type) {
    return FloatCount(type) != 0 ? FloatCount(type) * kFloatBytes : kPackedBytes;
}

AttributeFormat FormatOf(const D3DVERTEXELEMENT9& element) {
    // A D3DCOLOR word lies in memory as blue, green, red, alpha, which GL_BGRA with normalisation
    // reads back as red, green, blue, alpha in 0..1.
    if (element.Type == D3DDECLTYPE_D3DCOLOR) return {element.Offset, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    if (element.Type == D3DDECLTYPE_UBYTE4) return {element.Offset, 4, GL_UNSIGNED_BYTE, GL_FALSE};
    return {element.Offset, FloatCount(element.Type), GL_FLOAT, GL_FALSE};
}

bool PlaceShaderOnly(DeclarationLayout& out, const D3DVERTEXELEMENT9& element) {
    if (element.UsageIndex != 0) return true;  // second bone sets and the like are not read
    int slot = -1;
    switch (element.Usage) {
        case D3DDECLUSAGE_NORMAL:
            slot = kNormalAttribute;
            break;
        case D3DDECLUSAGE_TANGENT:
            slot = kTangentAttribute;
            break;
        case D3DDECLUSAGE_BINORMAL:
            slot = kBinormalAttribute;
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            slot = kBlendIndicesAttribute;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            slot = kBlendWeightAttribute;
            break;
        default:
            return true;  // not read by the device's shaders
    }
    out.shaderOnly[slot] = FormatOf(element);
    // The format is stored first, but an UNUSED type on a field the shaders read fails the whole
    // decode.
    return element.Type != D3DDECLTYPE_UNUSED;
}

bool PlaceElement(DeclarationLayout& out, const D3DVERTEXELEMENT9& element) {
    VertexLayout& layout = out.layout;
    if (element.Stream != 0) return false;
    const bool position = element.Usage == D3DDECLUSAGE_POSITION || element.Usage == D3DDECLUSAGE_POSITIONT;
    if (position && element.UsageIndex == 0) {
        layout.pretransformed = element.Usage == D3DDECLUSAGE_POSITIONT;
        layout.positionFloats = FloatCount(element.Type);
        // A position with UsageIndex 1 or up skips this branch and is accepted unread by the last
        // line.
        return element.Offset == 0 && layout.positionFloats == (layout.pretransformed ? 4 : 3);
    }
    if (element.Usage == D3DDECLUSAGE_COLOR && element.UsageIndex < 2) {
        (element.UsageIndex == 0 ? layout.diffuseOffset : layout.specularOffset) = element.Offset;
        return element.Type == D3DDECLTYPE_D3DCOLOR;
    }
    if (element.Usage == D3DDECLUSAGE_TEXCOORD) {
        const int set = element.UsageIndex;
        // A repeated set overwrites the earlier one.
        if (set >= kMaxTexCoordSets || FloatCount(element.Type) == 0) return false;
        layout.texCoordOffset[set] = element.Offset;
        layout.texCoordFloats[set] = FloatCount(element.Type);
        layout.texCoordSets = std::max(layout.texCoordSets, set + 1);
        return true;
    }
    // Colours 2 and up and every other usage go to PlaceShaderOnly, which accepts what it does not
    // read.
    return position || PlaceShaderOnly(out, element);
}

}  // namespace

DeclarationLayout DecodeVertexDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements) {
    DeclarationLayout out{};
    out.layout.diffuseOffset = -1;
    out.layout.specularOffset = -1;
    for (AttributeFormat& attribute : out.shaderOnly) attribute.offset = -1;
    for (const D3DVERTEXELEMENT9& element : elements) {
        // The failure result is value-initialised, so its offsets are 0 rather than -1; only
        // layout.valid tells it apart.
        if (!PlaceElement(out, element)) return DeclarationLayout{};
        // Example: a FLOAT3 position at 0 and a D3DCOLOR at 12 give size 16, whichever comes
        // first.
        out.layout.size = std::max(out.layout.size, element.Offset + ElementBytes(element.Type));
    }
    // The stages read coordinate sets by number, so a declaration may leave none out below its highest.
    for (int set = 0; set < out.layout.texCoordSets; ++set) {
        if (out.layout.texCoordFloats[set] == 0) return DeclarationLayout{};
    }
    out.layout.valid = out.layout.positionFloats != 0;
    return out;
}

}  // namespace plat
