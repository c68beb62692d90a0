// The blend inputs of the next draw, recorded for the blend commit rather than sent at once.
#include "graphics/batch/vertex_batch.h"
#include "graphics/device/device_state.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/renderstate/state_rule.h"

namespace vorna {

namespace {

// Blend modes run from 0 to this value; SetPendingBlendMode rejects any other value with -1.
constexpr int kHighestBlendMode = 15;

// Unchanged values cost nothing; a change draws the batch and asks the next commit to rebuild.
bool TakePendingChange(bool unchanged) {
    // Under the force flag this reports a change without flushing, so a forced call also marks the
    // blend state for rebuilding.
    if (!ShouldSend(unchanged)) return false;
    g_renderCache.blendChanged = 1;
    return true;
}

// A texture change needs only the textures set again, unless it is between none and some texture.
void NoteTextureChange(const void* before, const void* after) {
    // Switching from one texture to another only asks for the textures to be set again, while
    // going between null and a texture also changes the blend setup; for example, null to A sets
    // both flags, but A to B sets only textureChanged.
    g_renderCache.textureChanged = 1;
    if ((before == nullptr) != (after == nullptr)) g_renderCache.blendChanged = 1;
}

}  // namespace

int SetPendingBlendMode(int mode, int textureAlphaKind, int alphaTestKind) {
    // Unlike the device setters, the pending setters report a missing device as -1.
    if (DeviceExists() == 0 || mode < 0 || mode > kHighestBlendMode) return -1;
    if (!TakePendingChange(g_renderCache.blendMode == mode &&
                           g_renderCache.textureAlphaKind == textureAlphaKind &&
                           g_renderCache.alphaTestKind == alphaTestKind)) {
        return 0;
    }
    g_renderCache.blendMode = mode;
    g_renderCache.textureAlphaKind = textureAlphaKind;
    g_renderCache.alphaTestKind = alphaTestKind;
    return 0;
}

int SetPendingFactorOverride(int value) {
    if (DeviceExists() == 0) return -1;
    if (TakePendingChange(g_renderCache.factorOverride == value)) g_renderCache.factorOverride = value;
    return 0;
}

int SetPendingAlphaCompare(int comparison, int reference) {
    if (DeviceExists() == 0) return -1;
    if (TakePendingChange(g_renderCache.userAlphaFunc == comparison &&
                          g_renderCache.userAlphaRef == reference)) {
        g_renderCache.userAlphaFunc = comparison;
        g_renderCache.userAlphaRef = reference;
    }
    return 0;
}

int SetPendingAlphaTest(int reference, int comparison) {
    // Takes the same two values in the opposite order and forwards them to SetPendingAlphaCompare.
    return SetPendingAlphaCompare(comparison, reference);
}

int SetPendingVertexAlphaUse(int value) {
    if (DeviceExists() == 0) return -1;
    if (TakePendingChange(g_renderCache.vertexAlphaUse == value)) g_renderCache.vertexAlphaUse = value;
    return 0;
}

int SetPendingVertexColorUse(int value) {
    if (DeviceExists() == 0) return -1;
    if (TakePendingChange(g_renderCache.vertexColorUse == value)) g_renderCache.vertexColorUse = value;
    return 0;
}

int SetPendingTexture(plat::Direct3DTexture9* texture) {
    if (DeviceExists() == 0) return -1;
    // Uses ShouldSend directly instead of TakePendingChange, so blendChanged is set only when
    // NoteTextureChange sees a null-to-texture or texture-to-null switch.
    if (!ShouldSend(g_renderCache.pendingTexture == texture)) return 0;
    NoteTextureChange(g_renderCache.pendingTexture, texture);
    g_renderCache.pendingTexture = texture;
    return 0;
}

int SetPendingBlendTexture(plat::Direct3DTexture9* texture, int width, int height) {
    if (DeviceExists() == 0) return -1;
    if (!ShouldSend(g_renderCache.pendingBlendTexture == texture)) return 0;
    NoteTextureChange(g_renderCache.pendingBlendTexture, texture);
    g_renderCache.pendingBlendTexture = texture;
    // The size is only taken for a texture with a positive width and height; otherwise the
    // previous size and reciprocals stay. A width of 256 stores 256 and 0.00390625.
    if (texture != nullptr && width > 0 && height > 0) {
        g_renderCache.blendTextureWidth = static_cast<float>(width);
        g_renderCache.blendTextureHeight = static_cast<float>(height);
        g_renderCache.blendTextureInvWidth = 1.0f / static_cast<float>(width);
        g_renderCache.blendTextureInvHeight = 1.0f / static_cast<float>(height);
    }
    return 0;
}

int SetPendingBlendGraphParams(int kind, int first, int second) {
    if (DeviceExists() == 0 || (kind != 0 && kind != 1)) return -1;
    const bool unchanged =
        g_renderCache.blendGraphKind == kind &&
        (kind == 0 ? g_renderCache.blendRatio == first
                   : g_renderCache.wipePosition == first && g_renderCache.wipeRange == second);
    if (!TakePendingChange(unchanged)) return 0;
    g_renderCache.blendGraphKind = kind;
    if (kind == 0) {
        g_renderCache.blendRatio = first;
    } else {
        g_renderCache.wipePosition = first;
        g_renderCache.wipeRange = second;
    }
    return 0;
}

int DropPendingTexture() {
    if (DeviceExists() == 0) return -1;
    // Dropping always counts as a change, even when nothing was pending, so both flags are set and
    // the batch is drawn unless forced.
    if (g_renderCache.force == 0) FlushVertexBatch(0);
    g_renderCache.textureChanged = 1;
    g_renderCache.blendChanged = 1;
    g_renderCache.pendingTexture = nullptr;
    return 0;
}

int DropPendingBlendTexture() {
    if (DeviceExists() == 0) return -1;
    if (g_renderCache.force == 0) FlushVertexBatch(0);
    g_renderCache.textureChanged = 1;
    g_renderCache.blendChanged = 1;
    g_renderCache.pendingBlendTexture = nullptr;
    return 0;
}

}  // namespace vorna
