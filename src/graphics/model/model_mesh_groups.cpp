/*
 * Numbers mesh groups and gives each group's vertex layout. A group number packs tangent space,
 * skinning kind and texture-coordinate-set count, with the set count varying fastest: (tangent × 3
 * + skinning) × 9 + sets, which gives 2 × 3 × 9 = 54 groups. ModelGroupVertexLayout unpacks the
 * number. Only groups with neither tangent space nor skinning get a fixed-function vertex format;
 * all others use a declaration and need shaders.
 */
#include "graphics/model/model_mesh_groups.h"

#include "platform/d3d/d3d_constants.h"

namespace vorna {

namespace {

constexpr int kTexCoordSetChoices = kModelMaxTexCoordSets + 1;
constexpr std::int32_t kTexCoordSetBytes = 16;
constexpr std::int32_t kRigidVertexBytes = 64;

// Vertex sizes of the declared layouts without texture coordinates, by tangent space and skinning.
constexpr std::int32_t kDeclaredVertexBytes[2][kModelSkinningKinds] = {{0, 52, 72}, {56, 76, 96}};

std::uint32_t RigidVertexFormat(int texCoordSets) {
    std::uint32_t format =
        plat::D3DFVF_XYZ | plat::D3DFVF_NORMAL | plat::D3DFVF_DIFFUSE | plat::D3DFVF_SPECULAR;
    format |= static_cast<std::uint32_t>(texCoordSets) << plat::D3DFVF_TEXCOUNT_SHIFT;
    // Each set is declared with four components, matching the 16 bytes per set in
    // kTexCoordSetBytes.
    for (int set = 0; set < texCoordSets; ++set) format |= plat::D3DFVF_TEXCOORDSIZE4(set);
    return format;
}

int SkinningOf(int group) {
    return group / kTexCoordSetChoices % kModelSkinningKinds;
}

}  // namespace

int ModelMeshGroup(int tangentSpace, int skinning, int texCoordSets) {
    return (tangentSpace * kModelSkinningKinds + skinning) * kTexCoordSetChoices + texCoordSets;
}

bool ModelGroupIsSkinned(int group) {
    return SkinningOf(group) != 0;
}

// For example, group 48 unpacks to 3 sets, skinning 2 and tangent space 1, giving 96 + 48 = 144
// bytes with needsShaders set. Group 2 gives 64 + 32 = 96 bytes with a fixed-function format.
MODELVERTEXLAYOUT ModelGroupVertexLayout(int group) {
    const int texCoordSets = group % kTexCoordSetChoices;
    const int skinning = SkinningOf(group);
    const int tangentSpace = group / (kTexCoordSetChoices * kModelSkinningKinds);
    const std::int32_t texCoordBytes = kTexCoordSetBytes * texCoordSets;
    if (tangentSpace == 0 && skinning == 0)
        return MODELVERTEXLAYOUT{kRigidVertexBytes + texCoordBytes, RigidVertexFormat(texCoordSets), 0};
    return MODELVERTEXLAYOUT{kDeclaredVertexBytes[tangentSpace][skinning] + texCoordBytes, 0, 1};
}

}  // namespace vorna
