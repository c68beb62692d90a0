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

// A filter's own copy of the bindings, saved around its passes and put back afterwards.
struct USERSHADERSET {
    std::int32_t textureCount;
    std::int32_t textures[kUserShaderTextureSlots];
    std::int32_t vertexShader;
    std::int32_t pixelShader;
};

extern USERSHADERBINDINGS g_userShaderBindings;

// graph -1 clears the slot. 0; -1 for a slot outside 0..15 or a graph that is invalid or loading.
int BindUserShaderTexture(int slot, int graph);
// A handle below 1 clears the binding. 0; -1 for a handle that is invalid, loading or of the other kind.
int BindUserVertexShader(int shader);
int BindUserPixelShader(int shader);
// Binds the set's textures to slots 0.. (0 binds none), then its vertex and pixel shader.
void ApplyUserShaderBindings(const USERSHADERSET* set);
// Copies the bindings (shaders and the first textureCount textures) into the set and selects constant
// usage slots 0 and 1 for the filter's passes. 0.
int SaveUserShaderBindings(USERSHADERSET* set, int textureCount);

}  // namespace vorna
