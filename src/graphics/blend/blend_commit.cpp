// The blend commit: the pending blend inputs (or an explicit stage set-up) become the device's blend
// factors and operation, alpha test, texture factor, textures and stage program, sent where they differ.
#include <algorithm>
#include <iterator>

#include "graphics/batch/vertex_batch.h"
#include "graphics/blend/blend_commit.h"
#include "graphics/blend/blend_table.h"
#include "graphics/blend/stage_presets.h"
#include "graphics/blend/white_texture.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/renderstate/state_constants.h"
#include "vorna.h"

namespace vorna {

namespace {

// Reference used for a texture's alpha test (alphaTestKind 1): texels pass only when alpha exceeds
// 16.
constexpr std::int32_t kTestedAlphaReference = 16;
// White with full alpha.
constexpr std::uint32_t kOpaqueWhiteFactor = 0xFFFFFFFFu;
// White with alpha 0. The wipe puts its computed alpha in the top byte.
constexpr std::uint32_t kWhiteFactor = 0x00FFFFFFu;
// A wipe at this position skips the draw.
constexpr int kWipeEnd = 255;
// Batch kinds passed to SelectBatchKind: untextured, one texture, or a texture with a blend
// texture.
constexpr int kBatchUntextured = 0;
constexpr int kBatchTextured = 1;
constexpr int kBatchBlended = 2;
constexpr int kFadeVariant = 1;    // the colour faded toward the texture factor by the current alpha
constexpr int kBrightVariant = 3;  // brightness times four, read from a white texture when untextured

// Stages past a program's end: no texture, both operations DISABLE.
constexpr STAGEPRESET kUnusedStage{0,
                                   0,
                                   plat::D3DTA_TEXTURE,
                                   plat::D3DTA_DIFFUSE,
                                   plat::D3DTOP_DISABLE,
                                   plat::D3DTA_TEXTURE,
                                   plat::D3DTA_DIFFUSE,
                                   plat::D3DTOP_DISABLE};

// Every value a commit sends; SendTarget compares each one with the render-state cache. Stages are
// sent up to and including index stageCount, which holds the stage that ends the program.
struct BlendTarget {
    std::int32_t alphaFunc;
    std::int32_t alphaRef;
    std::int32_t alphaTest;
    std::int32_t blendEnable;
    std::uint32_t factor;
    std::int32_t source;
    std::int32_t destination;
    std::int32_t op;
    std::int32_t stageCount;
    STAGEPRESET stages[kPresetStages];
    plat::Direct3DBaseTexture9* textures[kPresetStages];
};

// Set-up installed by SetStageSetupOverride. While it is installed, a commit given no set-up uses
// it instead of the blend table.
struct OverrideSlot {
    bool installed;
    STAGESETUP setup;
};

OverrideSlot g_override;

// The alpha test and factor as they are now; a commit changes what its case needs.
BlendTarget StartTarget() {
    const RENDERSTATECACHE& cache = g_renderCache;
    // Anything not copied below starts at zero. The callers fill in the blend factors, operation,
    // stages and textures.
    BlendTarget target{};
    target.alphaFunc = cache.alphaFunc;
    target.alphaRef = cache.alphaRef;
    target.alphaTest = cache.alphaTestEnable;
    target.factor = cache.textureFactor;
    return target;
}

// Used for modes that do not blend on their own (ModeBlends false) when the texture's alpha or a
// wipe still needs blending.
void UseAlphaBlending(BlendTarget& target) {
    target.source = plat::D3DBLEND_SRCALPHA;
    target.destination = plat::D3DBLEND_INVSRCALPHA;
}

// The stage variant with a blend texture: brightness times four, inverted colour, or plain.
int BlendTextureVariant(int mode) {
    if (mode == BLENDING_ALPHA_BRIGHT4 || mode == BLENDING_ADDBRIGHT4) return kBrightVariant;
    if (mode == BLENDING_ALPHA_NEGATIVE) return 2;
    return 0;
}

// The texture goes to stage 0, or after the blend texture: stage 1 (and 3, for the cross-fade program
// that reads it twice), or stage 2 for a wipe whose texture has its own alpha.
void PlaceTextures(plat::Direct3DBaseTexture9* (&textures)[kPresetStages]) {
    const RENDERSTATECACHE& cache = g_renderCache;
    std::fill(std::begin(textures), std::end(textures), nullptr);
    if (cache.pendingBlendTexture == nullptr) {
        textures[0] = cache.pendingTexture;
        return;
    }
    textures[0] = cache.pendingBlendTexture;
    if (cache.blendGraphKind == 0) {
        textures[1] = cache.pendingTexture;
        textures[3] = cache.pendingTexture;
    } else {
        textures[cache.textureAlphaKind != 0 ? 2 : 1] = cache.pendingTexture;
    }
}

// The frame buffer multiplies by the source colour alone, so a texture with alpha is faded toward the
// white factor by that alpha first: a transparent texel leaves the screen as it was, d x (1 - a + s x a).
// The parameter plays no part in multiply, so the vertex alpha stays out of the fade.
bool FadesTextureForMultiply(int mode, int alphaKind) {
    return mode == BLENDING_MULTIPLY && alphaKind == 1;
}

// Turning the test off leaves the reference and comparison as they were, so only the enable
// changes on the device.
void SetAlphaTest(BlendTarget& target, bool on, std::int32_t reference, std::uint32_t comparison) {
    target.alphaTest = on ? 1 : 0;
    if (!on) return;
    target.alphaRef = reference;
    target.alphaFunc = static_cast<std::int32_t>(comparison);
}

// Alpha operations for stages 0 and 1, plus the alpha byte of the texture factor.
struct WipeSlope {
    std::int32_t firstOp;
    std::int32_t slopeOp;
    std::uint32_t alpha;
};

// The alpha of a pixel rises with the blend graph's brightness minus the border position, scaled by 4,
// 2 or 1 as the border range narrows.
WipeSlope ComputeWipeSlope(int position, int range) {
    int scale = 512;
    int threshold = 256;
    int rise = 255;
    std::uint32_t slope = plat::D3DTOP_MODULATE;
    // Range 64 or less: position 0 gives left 1280, which is ADD with alpha (1280-1024) x 64 / 256
    // = 64.
    if (range <= 64) {
        scale = 1280;
        threshold = 1024;
        rise = 64;
        slope = plat::D3DTOP_MODULATE4X;
    } else if (range <= 128) {
        scale = 768;
        threshold = 512;
        rise = 128;
        slope = plat::D3DTOP_MODULATE2X;
    }
    // With range 200 (scale 512, threshold 256, rise 255): position 0 gives left 512, which is ADD
    // with alpha 256 x 255 / 256 = 255. Position 128 gives left 512 - 257 = 255, which is SUBTRACT
    // with alpha 255 - 254 = 1. Position 255 gives left 0, which is SUBTRACT with alpha 255.
    const int left = scale - position * scale / 255;
    if (left < threshold) {
        return WipeSlope{plat::D3DTOP_SUBTRACT, static_cast<std::int32_t>(slope),
                         static_cast<std::uint32_t>(255 - left * 255 / threshold)};
    }
    return WipeSlope{plat::D3DTOP_ADD, static_cast<std::int32_t>(slope),
                     static_cast<std::uint32_t>((left - threshold) * rise / 256)};
}

// Must run after CopyRow, because the soft border rewrites the alpha operations of stages 0 and 1
// in the copied program.
void SetUpWipe(BlendTarget& target, int mode) {
    const RENDERSTATECACHE& cache = g_renderCache;
    if (!ModeBlends(mode)) UseAlphaBlending(target);
    g_renderCache.skipDraw = cache.wipePosition == kWipeEnd ? 1 : 0;
    // A range above 1 gives a soft border through the stage alpha operations and the factor's
    // alpha, with the alpha test off. Otherwise the alpha test cuts a hard edge at the position.
    if (cache.wipeRange > 1) {
        target.alphaTest = 0;
        target.blendEnable = 1;
        const WipeSlope slope = ComputeWipeSlope(cache.wipePosition, cache.wipeRange);
        target.factor = slope.alpha << 24 | kWhiteFactor;
        target.stages[0].alphaOp = slope.firstOp;
        target.stages[1].alphaOp = slope.slopeOp;
        return;
    }
    const bool hasAlpha = cache.textureAlphaKind != 0 || cache.alphaTestKind != 0;
    // At position 0, a reference of 0 would pass every texel. A texture with alpha therefore uses
    // 1, so its fully transparent texels still fail.
    SetAlphaTest(target, true, cache.wipePosition == 0 && hasAlpha ? 1 : cache.wipePosition,
                 plat::D3DCMP_GREATEREQUAL);
    target.factor = kWhiteFactor;
}

// Copies all kPresetStages entries, including those past the row's count.
void CopyRow(BlendTarget& target, int row) {
    const STAGEROW* stages = GetStageRow(row);
    target.stageCount = stages->count;
    std::copy(std::begin(stages->stages), std::end(stages->stages), target.stages);
}

// Builds the program for a textured draw: plain (use 0), cross-fade with a blend texture of kind 0
// (use 1), or wipe (use 2). The stage row is picked from vertex alpha and colour use, the variant
// and the alpha kind.
void CommitTextured(BlendTarget& target, const BLENDTABLEROW& row) {
    const RENDERSTATECACHE& cache = g_renderCache;
    const int mode = cache.blendMode;
    const bool blendTexture = cache.pendingBlendTexture != nullptr;
    int alphaKind = 0;
    // alphaKind 1 means texture alpha; 2 means an alpha test, or depth without a blend texture; 0
    // means neither.
    if (cache.textureAlphaKind != 0) {
        alphaKind = 1;
    } else if (cache.alphaTestKind != 0 || (cache.zEnable != 0 && !blendTexture)) {
        alphaKind = 2;
    }
    // Texture alpha always turns blending on, and a non-blending mode then takes plain alpha
    // blending.
    if (cache.textureAlphaKind != 0) {
        target.blendEnable = 1;
        if (!ModeBlends(mode)) UseAlphaBlending(target);
    }
    const bool tested = cache.alphaTestKind == 1;
    int use = 0;
    int variant = row.variant;
    int vertexAlphaUse = cache.vertexAlphaUse;
    if (!blendTexture) {
        SelectBatchKind(kBatchTextured);
        g_renderCache.skipDraw = 0;
        SetAlphaTest(target, tested, kTestedAlphaReference, plat::D3DCMP_GREATER);
        target.factor = kOpaqueWhiteFactor;
        if (FadesTextureForMultiply(mode, alphaKind)) {
            variant = kFadeVariant;
            vertexAlphaUse = 0;
        }
    } else {
        SelectBatchKind(kBatchBlended);
        // With a blend texture, the mode's own variant replaces the table row's variant.
        variant = BlendTextureVariant(mode);
        use = cache.blendGraphKind == 0 ? 1 : 2;
    }
    CopyRow(target, StageRowIndex(vertexAlphaUse, use, variant, cache.vertexColorUse, alphaKind));
    // The cross-fade puts blendRatio in the factor's alpha with zero colour; a ratio of 128 gives
    // 0x80000000.
    if (use == 1) {
        g_renderCache.skipDraw = 0;
        if (tested || cache.zEnable != 0) {
            // A tested texture passes above 16. With only depth on, GREATER 0 rejects just the
            // texels whose alpha is 0.
            SetAlphaTest(target, true, tested ? kTestedAlphaReference : 0, plat::D3DCMP_GREATER);
        } else {
            target.alphaTest = 0;
        }
        target.factor = static_cast<std::uint32_t>(cache.blendRatio) << 24;
    } else if (use == 2) {
        SetUpWipe(target, mode);
    }
    PlaceTextures(target.textures);
    // Slots at or past the program's length hold no texture, even one that PlaceTextures put at
    // stage 3.
    for (int s = target.stageCount; s < kPresetStages; ++s) target.textures[s] = nullptr;
}

// Draw without a texture. Its program comes from the mode and the row's variant, with no alpha
// test. The fade variant needs an opaque white factor, the brightness variant reads the built-in
// white texture at stage 0, and other variants keep the current factor.
void CommitUntextured(BlendTarget& target, const BLENDTABLEROW& row) {
    SelectBatchKind(kBatchUntextured);
    g_renderCache.skipDraw = 0;
    const STAGEROW stages = UntexturedStageRow(g_renderCache.blendMode, row.variant);
    target.stageCount = stages.count;
    std::copy(std::begin(stages.stages), std::end(stages.stages), target.stages);
    target.alphaTest = 0;
    if (row.variant == kFadeVariant) target.factor = kOpaqueWhiteFactor;
    std::fill(std::begin(target.textures), std::end(target.textures), nullptr);
    if (row.variant == kBrightVariant) target.textures[0] = GetBuiltInWhiteTexture();
}

// A graph handle stands for its first tile's texture; an invalid handle or software storage gives none.
plat::Direct3DBaseTexture9* ResolveStageTexture(const SETUPSTAGE& stage, int resolve) {
    // With resolve 0, the stage's texture pointer is used as it is.
    if (resolve == 0) return stage.texture;
    const GRAPHRECORD* graph = GetGraphEntry(stage.graph, 0);
    if (graph == nullptr || graph->tileCount < 1 || graph->tiles[0].sourceTile == nullptr) return nullptr;
    return graph->tiles[0].sourceTile->texture;
}

BlendTarget TargetFromSetup(const STAGESETUP& setup, int resolve) {
    BlendTarget target{};
    target.alphaTest = setup.alphaTestEnable;
    target.alphaRef = setup.alphaRef;
    target.alphaFunc = setup.alphaFunc;
    target.blendEnable = setup.alphaBlendEnable;
    target.factor = setup.textureFactor;
    target.source = setup.sourceBlend;
    target.destination = setup.destinationBlend;
    target.op = setup.blendOp;
    // Capped one below kPresetStages, so index stageCount always has room for the ending stage
    // written below. A negative count gives an empty program.
    target.stageCount = std::clamp(setup.stageCount, 0, kPresetStages - 1);
    for (int s = 0; s < target.stageCount; ++s) {
        const SETUPSTAGE& stage = setup.stages[s];
        target.stages[s] = STAGEPRESET{stage.texCoordIndex, stage.resultArg, stage.alphaArg1, stage.alphaArg2,
                                       stage.alphaOp,       stage.colorArg1, stage.colorArg2, stage.colorOp};
        target.textures[s] = ResolveStageTexture(stage, resolve);
    }
    target.stages[target.stageCount] = kUnusedStage;
    return target;
}

void SendState(plat::D3DRENDERSTATETYPE state, std::int32_t& cached, std::int32_t value) {
    // With force set, every state is sent again even when the cache already holds the value.
    if (g_renderCache.force == 0 && cached == value) return;
    DeviceSetRenderState(state, static_cast<std::uint32_t>(value));
    cached = value;
}

// A factor the blend table leaves unset is sent again only in a full re-send, and only when the device
// holds a real factor.
void SendBlendFactor(plat::D3DRENDERSTATETYPE state, std::int32_t& cached, std::int32_t value) {
    if (value != kNotSet) {
        SendState(state, cached, value);
    } else if (g_renderCache.force != 0 && cached > 1) {
        DeviceSetRenderState(state, static_cast<std::uint32_t>(cached));
    }
}

void SendStageValue(std::uint32_t stage, plat::D3DTEXTURESTAGESTATETYPE type, std::int32_t& cached,
                    std::int32_t value) {
    // kLeave leaves both the device and the cache untouched.
    if (value == kLeave) return;
    if (g_renderCache.force == 0 && cached == value) return;
    DeviceSetTextureStageState(stage, type, static_cast<std::uint32_t>(value));
    cached = value;
}

void SendTexture(int stage, plat::Direct3DBaseTexture9* texture) {
    STAGESTATE& cached = g_renderCache.stages[stage];
    if (g_renderCache.force == 0 && cached.texture == texture) return;
    DeviceSetTexture(static_cast<std::uint32_t>(stage), texture);
    cached.texture = texture;
}

void SendStage(int s, const STAGEPRESET& stage, plat::Direct3DBaseTexture9* texture) {
    STAGESTATE& cached = g_renderCache.stages[s];
    const auto index = static_cast<std::uint32_t>(s);
    SendTexture(s, texture);
    SendStageValue(index, plat::D3DTSS_TEXCOORDINDEX, cached.texCoordIndex, stage.texCoordIndex);
    // A result argument goes only to devices with tssArgTemp: 0 means CURRENT, and any other value
    // means TEMP.
    if (g_deviceState.tssArgTemp != 0 && stage.resultArg != kLeave) {
        const std::int32_t result = stage.resultArg == 0 ? plat::D3DTA_CURRENT : plat::D3DTA_TEMP;
        SendStageValue(index, plat::D3DTSS_RESULTARG, cached.resultArg, result);
    }
    SendStageValue(index, plat::D3DTSS_ALPHAARG1, cached.alphaArg1, stage.alphaArg1);
    SendStageValue(index, plat::D3DTSS_ALPHAARG2, cached.alphaArg2, stage.alphaArg2);
    SendStageValue(index, plat::D3DTSS_ALPHAOP, cached.alphaOp, stage.alphaOp);
    SendStageValue(index, plat::D3DTSS_COLORARG1, cached.colorArg1, stage.colorArg1);
    SendStageValue(index, plat::D3DTSS_COLORARG2, cached.colorArg2, stage.colorArg2);
    SendStageValue(index, plat::D3DTSS_COLOROP, cached.colorOp, stage.colorOp);
}

// Without a forced re-send only the program and its ending stage go out, and the walk stops after the
// first ending it meets from the third stage on.
void SendTarget(const BlendTarget& target) {
    RENDERSTATECACHE& cache = g_renderCache;
    SendState(plat::D3DRS_ALPHAFUNC, cache.alphaFunc, target.alphaFunc);
    SendState(plat::D3DRS_ALPHAREF, cache.alphaRef, target.alphaRef);
    SendState(plat::D3DRS_ALPHATESTENABLE, cache.alphaTestEnable, target.alphaTest);
    SendState(plat::D3DRS_ALPHABLENDENABLE, cache.alphaBlendEnable, target.blendEnable);
    if (cache.force != 0 || cache.textureFactor != target.factor) {
        DeviceSetRenderState(plat::D3DRS_TEXTUREFACTOR, target.factor);
        cache.textureFactor = target.factor;
    }
    // Passed on every commit, whether the factor changed or not.
    StoreTextureFactorConstant(target.factor);
    SendBlendFactor(plat::D3DRS_SRCBLEND, cache.sourceBlend, target.source);
    SendBlendFactor(plat::D3DRS_DESTBLEND, cache.destinationBlend, target.destination);
    SendBlendFactor(plat::D3DRS_BLENDOP, cache.blendOp, target.op);
    const bool forced = cache.force != 0;
    // stageCount + 1 includes the ending stage, so a two-stage program sends stages 0, 1 and 2.
    const int stages = forced ? kPresetStages : std::min(kPresetStages, target.stageCount + 1);
    for (int s = 0; s < stages; ++s) {
        if (!forced && s >= 2 &&
            target.stages[s - 1].alphaOp == static_cast<std::int32_t>(plat::D3DTOP_DISABLE)) {
            break;
        }
        // A forced re-send walks all stages; those past the ending stage get the unused preset and
        // no texture.
        const STAGEPRESET& stage = s <= target.stageCount ? target.stages[s] : kUnusedStage;
        SendStage(s, stage, s < target.stageCount ? target.textures[s] : nullptr);
    }
}

// The filters apply to as many samplers as the program has stages, so a program of another length
// sends them again.
void NoteStageCount(int count) {
    if (g_renderCache.stagesUsed == count) return;
    g_renderCache.stagesUsed = count;
    // force is saved and restored, so a commit that was forcing is still forcing after the filters
    // go out.
    const std::int32_t force = g_renderCache.force;
    g_renderCache.force = 1;
    ApplySamplerFilter(g_renderCache.samplingMode);
    ApplyMaxAnisotropy(g_renderCache.modeAnisotropy);
    g_renderCache.force = force;
}

// Used when only the textures changed. Stage 0 is sent even when null, which happens when there is
// no texture and no blend texture. Other empty slots stay as the device has them.
void SendTexturesOnly() {
    plat::Direct3DBaseTexture9* textures[kPresetStages];
    PlaceTextures(textures);
    const RENDERSTATECACHE& cache = g_renderCache;
    for (int s = 0; s < kPresetStages; ++s) {
        const bool placed = textures[s] != nullptr || (s == 0 && cache.pendingBlendTexture == nullptr);
        if (placed) SendTexture(s, textures[s]);
    }
}

int CommitNormally() {
    RENDERSTATECACHE& cache = g_renderCache;
    // With nothing changed and no forced re-send, the result is -1 if the textures are also
    // unchanged; otherwise only the textures go out.
    if (cache.force == 0 && cache.blendChanged == 0) {
        if (cache.textureChanged == 0) return -1;
        SendTexturesOnly();
        cache.textureChanged = 0;
        return 0;
    }
    const BLENDTABLEROW* row = FindBlendRow(cache.blendMode, g_deviceState.blendOpSupported);
    // An unknown mode returns -1 before the change flags are cleared, so they stay set.
    if (row == nullptr) return -1;
    cache.blendChanged = 0;
    cache.textureChanged = 0;
    BlendTarget target = StartTarget();
    target.source = row->source;
    target.destination = row->destination;
    target.op = row->op;
    target.blendEnable = ModeBlends(cache.blendMode) ? 1 : 0;
    if (cache.pendingTexture != nullptr) {
        CommitTextured(target, *row);
    } else {
        CommitUntextured(target, *row);
    }
    // When the program's length changes, the filters are sent again before the stages.
    NoteStageCount(target.stageCount);
    // A user alpha comparison (-1 means none) overrides whatever alpha test the case chose.
    if (cache.userAlphaFunc != -1)
        SetAlphaTest(target, true, cache.userAlphaRef, static_cast<std::uint32_t>(cache.userAlphaFunc));
    SendTarget(target);
    return 0;
}

}  // namespace

// An explicit set-up comes first, then an installed override, then the blend table. The set-up
// path neither reads nor clears the change flags, and the graph argument is unused.
int CommitBlendState(int resolve, const STAGESETUP* setup, int /*graph*/) {
    if (DeviceExists() == 0) return -1;
    if (setup == nullptr && g_override.installed) setup = &g_override.setup;
    if (setup == nullptr) return CommitNormally();
    const BlendTarget target = TargetFromSetup(*setup, resolve);
    NoteStageCount(target.stageCount);
    SendTarget(target);
    return 0;
}

int SetStageSetupOverride(const STAGESETUP* setup, int graph) {
    // Batched vertices draw before the state changes under them.
    FlushVertexBatch(0);
    g_override.installed = setup != nullptr;
    // Removing the override commits nothing.
    if (setup == nullptr) return 0;
    g_override.setup = *setup;
    // The set-up path leaves these flags set, so the first normal commit after removal rebuilds
    // everything.
    g_renderCache.blendChanged = 1;
    g_renderCache.textureChanged = 1;
    // Commits at once; with no set-up given, CommitBlendState picks the installed override.
    CommitBlendState(0, nullptr, graph);
    return 0;
}

int CommitBlendStateWithSetup(const STAGESETUP* setup, int graph, int resolve) {
    FlushVertexBatch(0);
    CommitBlendState(resolve, setup, graph);
    // Set after the commit, so the next draw's normal commit rebuilds the state the set-up
    // replaced.
    g_renderCache.blendChanged = 1;
    g_renderCache.textureChanged = 1;
    return 0;
}

// Colour and alpha each select argument 1, the texture; argument 2 of each is set to -1.
void SelectTextureInStage(SETUPSTAGE* stage) {
    stage->colorArg1 = plat::D3DTA_TEXTURE;
    stage->colorArg2 = -1;
    stage->colorOp = plat::D3DTOP_SELECTARG1;
    stage->alphaArg1 = plat::D3DTA_TEXTURE;
    stage->alphaArg2 = -1;
    stage->alphaOp = plat::D3DTOP_SELECTARG1;
}

}  // namespace vorna
