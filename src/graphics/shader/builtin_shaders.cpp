/*
 * Makes and releases the built-in model shader objects and vertex declarations, and decides
 * whether programmable shaders are used. CreateBuiltInShaders releases any earlier objects first.
 * It unpacks the embedded packs only when the device reports both vertex and pixel shaders usable.
 * It gives up on programmable shaders when unpacking or object creation fails, and stores the
 * outcome in g_renderCache.programmableShaders. The release functions unbind shaders from a live
 * device and clear the render cache's pointers before releasing, so the cache is left holding no
 * released object.
 */
#include "graphics/shader/builtin_shaders.h"

#include "core/log/log.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/shader/embedded_shaders.h"
#include "graphics/shader/shader_constant_set.h"

namespace vorna {

namespace {

// The registers the built-in shaders read as constants: vertex (0, 1, 0, 0), pixel (0, 0.5, 1, 2).
constexpr float kVertexConstants[4] = {0.0f, 1.0f, 0.0f, 0.0f};
constexpr float kPixelConstants[4] = {0.0f, 0.5f, 1.0f, 2.0f};

// Each non-null entry is released and set to null, so running this twice, or on a partly filled
// array, releases nothing twice.
template <class Object>
void ReleaseAll(Object** objects, int count) {
    for (int i = 0; i < count; ++i) {
        if (objects[i] == nullptr) continue;
        ReleaseComObject(objects[i]);
        objects[i] = nullptr;
    }
}

// Only one variant of each kind is made here, and both must succeed; a false return leaves
// whichever object was made for the caller to release.
bool MakeModelShaders() {
    BUILTINSHADERS& shaders = g_builtInShaders;
    const EMBEDDEDSHADERS& packs = g_embeddedShaders;
    const std::uint32_t* vertex = packs.modelCode[kBuiltInModelVertexVariant];
    if (vertex == nullptr ||
        DeviceCreateVertexShader(vertex, &shaders.modelVertex[kBuiltInModelVertexVariant]) != 0) {
        WriteLogText("頂点シェーダーオブジェクトの作成に失敗しました\n");
        return false;
    }
    // Pixel code sits after all vertex variants in the model table, so its index is offset by the
    // vertex variant count.
    const std::uint32_t* pixel = packs.modelCode[kModelVertexShaderVariants + kBuiltInModelPixelVariant];
    if (pixel == nullptr ||
        DeviceCreatePixelShader(pixel, &shaders.modelPixel[kBuiltInModelPixelVariant]) != 0) {
        WriteLogText("ピクセルシェーダーオブジェクトの作成に失敗しました\n");
        return false;
    }
    return true;
}

}  // namespace

BUILTINSHADERS g_builtInShaders;

int ReleaseBuiltInShaders() {
    // Shaders are unbound only when a device exists, but the cache pointers are cleared either way
    // so they never name an object released below.
    if (DeviceExists() != 0) {
        DeviceSetVertexShader(nullptr);
        DeviceSetPixelShader(nullptr);
    }
    g_renderCache.vertexShader = nullptr;
    g_renderCache.pixelShader = nullptr;
    ReleaseAll(g_builtInShaders.modelVertex, kModelVertexShaderVariants);
    ReleaseAll(g_builtInShaders.modelPixel, kModelPixelShaderVariants);
    return 0;
}

int ReleaseVertexDeclarations() {
    if (DeviceExists() != 0) {
        DeviceSetVertexShader(nullptr);
        DeviceSetPixelShader(nullptr);
    }
    g_renderCache.vertexShader = nullptr;
    g_renderCache.pixelShader = nullptr;
    // The declaration pointer is cleared too, since both declaration arrays are released next.
    g_renderCache.declaration = nullptr;
    ReleaseAll(g_builtInShaders.modelDeclarations, kModelVertexDeclarations);
    ReleaseAll(g_builtInShaders.generalDeclarations, kGeneralVertexDeclarations);
    return 0;
}

int CreateBuiltInShaders() {
    // Releasing first lets this run on every device start without keeping the previous device's
    // shader objects.
    ReleaseBuiltInShaders();
    int programmable = 0;
    if (g_deviceState.vertexShadersUsable != 0 && g_deviceState.pixelShadersUsable != 0) {
        programmable = 1;
        // A 0 return means the packs could not be unpacked; without code there is nothing
        // programmable to create.
        if (LoadEmbeddedShaderPacks() == 0) {
            WriteLogText("シェーダーコードを展開するメモリ領域の確保に失敗しました\n");
            programmable = 0;
        }
    }
    if (programmable != 0 && !MakeModelShaders()) {
        // Without both halves nothing programmable runs: no object of a failed start stays behind.
        ReleaseBuiltInShaders();
        programmable = 0;
    }
    g_renderCache.programmableShaders = programmable;
    WriteLogText(programmable != 0 ? "プログラマブルシェーダーを使用します\n"
                                   : "プログラマブルシェーダーを使用しません\n");
    // Both constant registers are sent whether or not programmable shaders were chosen.
    SetShaderConstants(&g_shaderConstants, SHADERCONST_VERTEX_FLOAT, 0, 0, kVertexConstants, 1, 1);
    SetShaderConstants(&g_shaderConstants, SHADERCONST_PIXEL_FLOAT, 0, 0, kPixelConstants, 1, 1);
    return 0;
}

}  // namespace vorna
