// Where each field of a vertex declaration lies: the fields a vertex format also has (position, colours,
// texture-coordinate sets) as a VertexLayout, and the ones only shaders read (normal, tangent, binormal,
// blend indices and weights) beside it.
#pragma once

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "platform/d3d/d3d_types.h"
#include "platform/d3d/opengl/vertex_layout.h"

namespace plat {

enum ShaderOnlyAttribute {
    kNormalAttribute,
    kTangentAttribute,
    kBinormalAttribute,
    kBlendIndicesAttribute,
    kBlendWeightAttribute,
    kShaderOnlyAttributes
};

struct AttributeFormat {
    int offset;  // -1 when the declaration has no such field
    GLint size;
    GLenum type;
    GLboolean normalised;
};

struct DeclarationLayout {
    VertexLayout layout;
    AttributeFormat shaderOnly[kShaderOnlyAttributes];
};

// Invalid (layout.valid false) unless the position is a FLOAT3 POSITION or a FLOAT4 POSITIONT at offset 0,
// colours 0 and 1 are D3DCOLOR and texture coordinates FLOAT1..FLOAT4, all in stream 0.
DeclarationLayout DecodeVertexDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements);

}  // namespace plat
