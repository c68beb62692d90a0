// The user-shader bindings the graph filters install: a graph handle per texture slot, and the user
// vertex and pixel shader handles (0 = none). The filters read them when they draw.
#pragma once

#include <cstdint>

namespace vorna {

inline constexpr int kUserShaderTextureSlots = 16;

struct USERSHADERBINDINGS {
    std::int32_t textures[kUserShaderTextureSlots];  // graph handles, 0 = none
    std::int32_t vertexShader;
    std::int32_t pixelShader;
};

extern USERSHADERBINDINGS g_userShaderBindings;

// graph -1 clears the slot. 0; -1 for a slot outside 0..15 or a graph that is invalid or loading.
int BindUserShaderTexture(int slot, int graph);
// BindUserVertexShader and BindUserPixelShader join these once shader handles exist.

}  // namespace vorna
