/*
 * Keeps the single global set of user-shader bindings and checks each handle before storing it. A
 * texture slot takes a graph handle that resolves to a graph entry, and each shader field takes a
 * handle that resolves to a shader entry of its kind. ApplyUserShaderBindings and
 * SaveUserShaderBindings move a filter's USERSHADERSET into and out of that global through the
 * same binders.
 */
#include "graphics/draw/user_shader_bindings.h"

#include "core/log/log.h"
#include "graphics/graph/graph_record.h"
#include "graphics/shader/shader_constant_set.h"
#include "graphics/shader/shader_handles.h"

namespace vorna {

USERSHADERBINDINGS g_userShaderBindings;

int BindUserShaderTexture(int slot, int graph) {
    if (slot < 0 || slot >= kUserShaderTextureSlots) {
        return WriteLogFormat("テクスチャスロット %d は範囲外です in BindUserShaderTexture", slot);
    }
    // -1 is tested before any lookup, so clearing a slot never needs a valid graph.
    if (graph == -1) {
        g_userShaderBindings.textures[slot] = 0;
        return 0;
    }
    // A handle with no entry leaves the slot as it was and returns the logger's result.
    if (GetGraphEntry(graph, 0) == nullptr) {
        return WriteLogText("グラフィックハンドルが無効です in BindUserShaderTexture\n");
    }
    g_userShaderBindings.textures[slot] = graph;
    return 0;
}

int BindUserVertexShader(int shader) {
    // Every handle below 1, including 0 and -1, clears the binding.
    if (shader < 1) {
        g_userShaderBindings.vertexShader = 0;
        return 0;
    }
    // The pixel binder passes 0 to this same lookup where this one passes 1.
    if (GetShaderEntry(shader, 1) == nullptr) {
        return WriteLogText("頂点シェーダーハンドルが無効です in BindUserVertexShader\n");
    }
    g_userShaderBindings.vertexShader = shader;
    return 0;
}

int BindUserPixelShader(int shader) {
    if (shader < 1) {
        g_userShaderBindings.pixelShader = 0;
        return 0;
    }
    if (GetShaderEntry(shader, 0) == nullptr) {
        return WriteLogText("ピクセルシェーダーハンドルが無効です in BindUserPixelShader\n");
    }
    g_userShaderBindings.pixelShader = shader;
    return 0;
}

void ApplyUserShaderBindings(const USERSHADERSET* set) {
    // Counts above 16 are capped, and slots at or past the count keep their current bindings.
    const int count =
        set->textureCount < kUserShaderTextureSlots ? set->textureCount : kUserShaderTextureSlots;
    for (int slot = 0; slot < count; ++slot) {
        // A stored 0 is turned into -1, so the slot is cleared instead of being rejected by the
        // graph lookup.
        BindUserShaderTexture(slot, set->textures[slot] == 0 ? -1 : set->textures[slot]);
    }
    BindUserVertexShader(set->vertexShader);
    BindUserPixelShader(set->pixelShader);
}

int SaveUserShaderBindings(USERSHADERSET* set, int textureCount) {
    const int count = textureCount < kUserShaderTextureSlots ? textureCount : kUserShaderTextureSlots;
    // Only the first count slots are copied, and the rest of set->textures is left untouched.
    for (int slot = 0; slot < count; ++slot) set->textures[slot] = g_userShaderBindings.textures[slot];
    set->textureCount = count;
    set->vertexShader = g_userShaderBindings.vertexShader;
    set->pixelShader = g_userShaderBindings.pixelShader;
    SelectShaderConstantSlots(&g_shaderConstants, 3);
    return 0;
}

}  // namespace vorna
