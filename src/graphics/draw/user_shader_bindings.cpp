#include "graphics/draw/user_shader_bindings.h"

#include "core/log/log.h"
#include "graphics/graph/graph_record.h"

namespace vorna {

USERSHADERBINDINGS g_userShaderBindings;

int BindUserShaderTexture(int slot, int graph) {
    if (slot < 0 || slot >= kUserShaderTextureSlots) {
        return WriteLogFormat("テクスチャスロット %d は範囲外です in BindUserShaderTexture", slot);
    }
    if (graph == -1) {
        g_userShaderBindings.textures[slot] = 0;
        return 0;
    }
    if (GetGraphEntry(graph, 0) == nullptr) {
        return WriteLogText("グラフィックハンドルが無効です in BindUserShaderTexture\n");
    }
    g_userShaderBindings.textures[slot] = graph;
    return 0;
}

}  // namespace vorna
