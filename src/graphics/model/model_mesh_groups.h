// The mesh groups of a model: meshes that share a vertex layout share buffers. A group is named by
// tangent space, skinning and the number of texture coordinate sets, as the model vertex declarations are.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kModelSkinningKinds = 3;  // none, four bones, eight bones
inline constexpr int kModelMaxTexCoordSets = 8;

// The most a buffer record may hold, so that 16-bit indices with a base vertex reach every vertex.
inline constexpr std::int32_t kModelRecordMaxIndices = 0xBFFFF;
inline constexpr std::int32_t kModelRecordMaxVertices = 0x5FFFF;

struct MODELVERTEXLAYOUT {
    std::int32_t vertexSize;
    std::uint32_t vertexFormat;  // 0: described by a vertex declaration
    std::int32_t needsShaders;   // only drawn (and so only buffered) while programmable shaders are in use
};

int ModelMeshGroup(int tangentSpace, int skinning, int texCoordSets);
MODELVERTEXLAYOUT ModelGroupVertexLayout(int group);
bool ModelGroupIsSkinned(int group);

}  // namespace vorna
