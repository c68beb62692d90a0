// Where each field of a flexible vertex format lies: position (transformed or pre-transformed), colours
// and texture-coordinate sets.
#pragma once

#include <cstdint>

namespace plat {

inline constexpr int kMaxTexCoordSets = 8;

struct VertexLayout {
    bool valid;
    bool pretransformed;  // x, y in pixels of the target, z, and the reciprocal of w
    int positionFloats;   // 3 or 4
    int diffuseOffset;    // -1 when absent
    int specularOffset;   // -1 when absent
    int texCoordSets;
    int texCoordOffset[kMaxTexCoordSets];
    int texCoordFloats[kMaxTexCoordSets];
    int size;  // bytes of one vertex
};

// Invalid for a position kind other than XYZ and XYZRHW, or for more than eight coordinate sets.
VertexLayout DecodeVertexFormat(std::uint32_t fvf);

}  // namespace plat
