/*
 * Draws one shader pass as a pre-transformed quad. RunFilterShaderPass renders into the
 * destination graph's first tile, using its multisample surface when it has one. It binds the
 * source to user texture slot 0 and, for blends, the blend graph to slot 1, and scales texture
 * coordinates by each graph's texture size. After flushing the vertex batch and opening the scene,
 * PrepareFilterPassState sets the draw flags, the alpha test and blend of the current blend mode
 * and one stage per bound user texture, then applies the user shaders. Only then is the
 * two-triangle strip drawn.
 */
#include "graphics/filter/filter_shader_pass.h"

#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/blend/blend_table.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/device/graph_multisample_resolve.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/draw/user_shader_bindings.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/renderstate/render_state_cache.h"
#include "platform/d3d/d3d_constants.h"
#include "vorna.h"

namespace vorna {

namespace {

// Shaders kept, texture addressing and blending left to the pass, specular colour on.
constexpr int kPassFlags =
    DRAWFLAG_KEEP_SHADERS | DRAWFLAG_USER_ADDRESS | DRAWFLAG_SPECULAR | DRAWFLAG_KEEP_BLEND;
constexpr std::uint32_t kPretransformedFormat =
    plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE | plat::D3DFVF_SPECULAR | plat::D3DFVF_TEX2;
constexpr std::uint32_t kUntransformedFormat =
    plat::D3DFVF_XYZ | plat::D3DFVF_NORMAL | plat::D3DFVF_DIFFUSE | plat::D3DFVF_SPECULAR | plat::D3DFVF_TEX2;
// A pass draws only what its shader left visible: alpha above 8.
constexpr int kPassAlphaReference = 8;
constexpr int kUnusedBlendMode = 6;
constexpr float kPixelCentreShift = 0.5f;
constexpr std::uint32_t kWhiteOpaque = 0xFFFFFFFF;
constexpr int kStripTriangles = 2;

// The alpha test passes alpha above kPassAlphaReference. Blending is on unless the mode is opaque
// or kUnusedBlendMode, with factors and op from the blend table row for the mode, left zero when
// no row matches.
STAGESETUP PassStageSetup() {
    STAGESETUP setup{};
    setup.alphaTestEnable = 1;
    setup.alphaRef = kPassAlphaReference;
    setup.alphaFunc = plat::D3DCMP_GREATER;
    const int mode = g_drawState.blendMode;
    setup.alphaBlendEnable = mode != BLENDING_OPAQUE && mode != kUnusedBlendMode ? 1 : 0;
    setup.textureFactor = kWhiteOpaque;
    const BLENDTABLEROW* row = FindBlendRow(mode, g_deviceState.blendOpSupported);
    if (row != nullptr) {
        setup.sourceBlend = row->source;
        setup.destinationBlend = row->destination;
        setup.blendOp = row->op;
    }
    // Empty slots (0) are skipped, so stages pack: textures in slots 0 and 2 become stages 0 and
    // 1, each reading the texture coordinates of its own stage index. There are at most 8 stages.
    for (int slot = 0; slot < kUserShaderTextureSlots && setup.stageCount < 8; ++slot) {
        if (g_userShaderBindings.textures[slot] == 0) continue;
        SETUPSTAGE& stage = setup.stages[setup.stageCount++];
        stage.graph = g_userShaderBindings.textures[slot];
        stage.texCoordIndex = setup.stageCount - 1;
        SelectTextureInStage(&stage);
    }
    return setup;
}

// Null when there is no record, when the source is not a hardware source, or when it has no tiles.
GRAPHSOURCETILE* FirstTile(const GRAPHRECORD* entry) {
    if (entry == nullptr || IsHardwareSource(entry->source) == 0 || entry->source->tileCount == 0)
        return nullptr;
    return &entry->source->tiles[0];
}

struct TEXSCALE {
    float width = 1.0f;
    float height = 1.0f;
};

TEXSCALE TextureScale(const GRAPHSOURCETILE* tile) {
    TEXSCALE scale;
    if (tile != nullptr && tile->textureWidth > 0) scale.width = static_cast<float>(tile->textureWidth);
    if (tile != nullptr && tile->textureHeight > 0) scale.height = static_cast<float>(tile->textureHeight);
    return scale;
}

void BuildQuad(const FILTERINFO& info, int divisor, const TEXSCALE& source, const TEXSCALE& blend,
               FILTERVERTEX quad[4]) {
    const int width = info.x2 - info.x1;
    const int height = info.y2 - info.y1;
    // Positions are shifted half a pixel up and left, the Direct3D rule that puts pre-transformed
    // vertices on pixel centres. The far edge is the size over divisor, so a 100-wide rectangle at
    // divisor 4 ends at destX + 25 - 0.5.
    const float left = static_cast<float>(info.destX) - kPixelCentreShift;
    const float top = static_cast<float>(info.destY) - kPixelCentreShift;
    const float right = static_cast<float>(info.destX + width / divisor) - kPixelCentreShift;
    const float bottom = static_cast<float>(info.destY + height / divisor) - kPixelCentreShift;
    const float xs[4] = {left, right, left, right};
    const float ys[4] = {top, top, bottom, bottom};
    // Texture coordinates are texels over the texture size: x1 0 and x2 100 in a 128-wide texture
    // span u from 0 to 0.78125. The vertex order top-left, top-right, bottom-left, bottom-right
    // makes the strip.
    const int us[4] = {info.x1, info.x2, info.x1, info.x2};
    const int vs[4] = {info.y1, info.y1, info.y2, info.y2};
    // A filter has no second pair: its second texture (a map or a table) is read where the shader says.
    const int blendX = info.isBlend != 0 ? info.blendX : 0;
    const int blendY = info.isBlend != 0 ? info.blendY : 0;
    const int blendWidth = info.isBlend != 0 ? width : 0;
    const int blendHeight = info.isBlend != 0 ? height : 0;
    const int blendUs[4] = {blendX, blendX + blendWidth, blendX, blendX + blendWidth};
    const int blendVs[4] = {blendY, blendY, blendY + blendHeight, blendY + blendHeight};
    for (int i = 0; i < 4; ++i) {
        quad[i] = FILTERVERTEX{xs[i],
                               ys[i],
                               0.0f,
                               1.0f,
                               kWhiteOpaque,
                               0,
                               static_cast<float>(us[i]) / source.width,
                               static_cast<float>(vs[i]) / source.height,
                               static_cast<float>(blendUs[i]) / blend.width,
                               static_cast<float>(blendVs[i]) / blend.height};
    }
}

}  // namespace

int PrepareFilterPassState(int flags, int pretransformed, APPLYUSERSHADERS applyUserShaders) {
    const int untransformed = pretransformed == 0 ? DRAWFLAG_USER_CULL : 0;
    if (PrepareDeviceDraw(nullptr, nullptr, flags | kPassFlags | untransformed) != 0) return -1;
    // The user's alpha compare is pended before the pass's own stage setup is committed.
    SetPendingAlphaCompare(g_drawState.userAlphaFunc, g_drawState.userAlphaRef);
    const STAGESETUP setup = PassStageSetup();
    CommitBlendStateWithSetup(&setup, -1, 1);
    DeviceSetVertexShader(nullptr);
    ApplyVertexFormat(pretransformed != 0 ? kPretransformedFormat : kUntransformedFormat);
    return applyUserShaders != nullptr ? applyUserShaders() : 0;
}

int RunFilterShaderPass(const FILTERINFO& info, int divisor, APPLYUSERSHADERS applyUserShaders) {
    const GRAPHRECORD* source = GetGraphEntry(info.passSource, 0);
    const GRAPHRECORD* dest = GetGraphEntry(info.passDest, 0);
    GRAPHSOURCETILE* target = FirstTile(dest);
    // Fails before touching the device when either graph is missing or the destination has no
    // hardware tile.
    if (source == nullptr || target == nullptr) return -1;
    const bool multiSampled = target->multiSampleSurface != nullptr;
    // A multisample surface is resolved into the tile after the draw.
    ApplyRenderTarget(multiSampled ? target->multiSampleSurface : target->surface, 0);
    // A blend graph that is not a valid handle leaves slot 1 bound to -1 and its coordinates
    // scaled by 1.
    const bool blended = info.isBlend != 0 && IsGraphHandleValid(info.blendGraph) != 0;
    BindUserShaderTexture(0, info.passSource);
    // A filter's slot 1 holds the map or table its type bound before the pass.
    if (info.isBlend != 0) BindUserShaderTexture(1, blended ? info.blendGraph : -1);
    FILTERVERTEX quad[4];
    const TEXSCALE blendScale =
        blended ? TextureScale(FirstTile(GetGraphEntry(info.blendGraph, 0))) : TEXSCALE{};
    BuildQuad(info, divisor, TextureScale(FirstTile(source)), blendScale, quad);
    FlushVertexBatch(0);
    OpenDeviceScene();
    if (PrepareFilterPassState(0, 1, applyUserShaders) != 0) return -1;
    if (DeviceDrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, kStripTriangles, quad, sizeof(FILTERVERTEX)) != 0)
        return -1;
    if (multiSampled) {
        CloseDeviceScene();
        ResolveMultiSampleTile(target);
    }
    return 0;
}

}  // namespace vorna
