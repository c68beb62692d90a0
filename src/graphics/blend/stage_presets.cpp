/*
 * Builds the fixed-function texture stage programs that GetStageRow hands out, and the one-stage
 * rows for untextured draws. Small helpers make an Operation (an op with two arguments) and pair a
 * colour and an alpha Operation into a STAGEPRESET. RowBuilder appends presets and closes each row
 * with a stage whose ops are DISABLE. BuildRow picks one of three programs by blend texture use:
 * one texture alone, cross-fade or wipe, each shaped by stage variant, vertex colour and alpha
 * use, and alpha kind. The table is filled on the first valid GetStageRow call and kept in
 * g_stageTable after that.
 */
#include "graphics/blend/stage_presets.h"

#include "platform/d3d/d3d_constants.h"
#include "vorna.h"

namespace vorna {

namespace {

constexpr std::int32_t kTexture = plat::D3DTA_TEXTURE;
constexpr std::int32_t kDiffuse = plat::D3DTA_DIFFUSE;
constexpr std::int32_t kCurrent = plat::D3DTA_CURRENT;
constexpr std::int32_t kFactor = plat::D3DTA_TFACTOR;
constexpr std::int32_t kSpecular = plat::D3DTA_SPECULAR;
constexpr std::int32_t kInverse = plat::D3DTA_COMPLEMENT;

// One half of a stage: an operation with its two arguments.
struct Operation {
    std::int32_t op;
    std::int32_t arg1;
    std::int32_t arg2;
};

// Only arg1 counts for SELECTARG1, so arg2 is kLeave and the commit leaves that device field
// untouched.
Operation Select(std::int32_t argument) {
    return Operation{plat::D3DTOP_SELECTARG1, argument, kLeave};
}

Operation Apply(std::uint32_t op, std::int32_t arg1, std::int32_t arg2) {
    return Operation{static_cast<std::int32_t>(op), arg1, arg2};
}

Operation Modulate(std::int32_t arg1, std::int32_t arg2) {
    return Apply(plat::D3DTOP_MODULATE, arg1, arg2);
}

STAGEPRESET Stage(std::int32_t texCoordIndex, Operation color, Operation alpha) {
    // The field order follows STAGEPRESET: texture coordinate index, result 0 (current), then the
    // alpha arguments and op, then the colour arguments and op.
    return STAGEPRESET{texCoordIndex, 0, alpha.arg1, alpha.arg2, alpha.op, color.arg1, color.arg2, color.op};
}

STAGEPRESET Both(std::int32_t texCoordIndex, Operation operation) {
    return Stage(texCoordIndex, operation, operation);
}

// Closes every row: both ops DISABLE, every other field left as the device has it.
constexpr STAGEPRESET kEnding{
    kLeave, kLeave, kLeave, kLeave, plat::D3DTOP_DISABLE, kLeave, kLeave, plat::D3DTOP_DISABLE};

class RowBuilder {
  public:
    RowBuilder& Add(const STAGEPRESET& stage) {
        // There is no bound check, so count must stay below kPresetStages - 1 to leave room for
        // the ending stage; the longest row here, the variant 3 cross-fade, adds five.
        row_.stages[row_.count++] = stage;
        return *this;
    }
    STAGEROW Done() {
        STAGEROW done = row_;
        // The ending stage goes after count, so count covers only real stages; two Adds give count
        // 2 with the ending at stages[2].
        done.stages[done.count] = kEnding;
        return done;
    }

  private:
    STAGEROW row_{};
};

// The alpha of a one-texture stage: the vertex's when the texture has no alpha to give, else the texture's,
// modulated by the vertex's when vertex alpha is used.
Operation TextureAlpha(int vertexAlpha, int alphaKind) {
    if (alphaKind == 0) return Select(kDiffuse);
    return vertexAlpha == 0 ? Select(kTexture) : Modulate(kTexture, kDiffuse);
}

STAGEPRESET OneTextureStage(int variant, int vertexColor, int vertexAlpha, int alphaKind) {
    const Operation alpha = TextureAlpha(vertexAlpha, alphaKind);
    // Variant 3 always multiplies texture by vertex colour four times over, whatever vertexColor
    // says.
    if (variant == 3) return Stage(0, Apply(plat::D3DTOP_MODULATE4X, kTexture, kDiffuse), alpha);
    // Variant 2 reads the texture's complement, 1 minus its colour.
    const std::int32_t texture = variant == 2 ? (kTexture | kInverse) : kTexture;
    return Stage(0, vertexColor == 0 ? Select(texture) : Modulate(texture, kDiffuse), alpha);
}

STAGEROW WithoutBlendTexture(int variant, int vertexColor, int vertexAlpha, int alphaKind) {
    RowBuilder row;
    // Variant 1 draws the texture as variant 0 does, then a second stage mixes that result with
    // the factor colour, weighted by the current alpha.
    if (variant == 1) {
        row.Add(OneTextureStage(0, vertexColor, vertexAlpha, alphaKind))
            .Add(Stage(1, Apply(plat::D3DTOP_BLENDCURRENTALPHA, kCurrent, kFactor), Select(kCurrent)));
        return row.Done();
    }
    return row.Add(OneTextureStage(variant, vertexColor, vertexAlpha, alphaKind)).Done();
}

// Cross-fade: the factor's alpha weighs the graph against the blend graph.
STAGEROW CrossFade(int variant, int vertexColor, int vertexAlpha) {
    RowBuilder row;
    // Variant 3 builds the fade from subtract, factor-modulate and add steps instead of
    // BLENDFACTORALPHA, and ends with the vertex colour times four.
    if (variant == 3) {
        return row.Add(Both(1, Select(kTexture)))
            .Add(Both(0, Apply(plat::D3DTOP_SUBTRACT, kCurrent, kTexture)))
            .Add(Both(0, Modulate(kCurrent, kFactor)))
            .Add(Both(0, Apply(plat::D3DTOP_ADD, kCurrent, kTexture)))
            .Add(Stage(0, Apply(plat::D3DTOP_MODULATE4X, kCurrent, kDiffuse), Modulate(kCurrent, kDiffuse)))
            .Done();
    }
    // The second stage weighs the first stage's result by the factor's alpha: a factor alpha of
    // 0.25 gives 0.25 of the first texture plus 0.75 of the second stage's texture.
    row.Add(Both(0, Select(kTexture))).Add(Both(1, Apply(plat::D3DTOP_BLENDFACTORALPHA, kCurrent, kTexture)));
    if (variant == 2) {
        // Variant 2 inverts the faded colour before the vertex colour multiplies it; alpha is
        // multiplied without inversion.
        row.Add(Stage(0, Modulate(kCurrent | kInverse, kDiffuse), Modulate(kCurrent, kDiffuse)));
    } else if (vertexColor != 0 || vertexAlpha != 0) {
        row.Add(Both(0, Modulate(kCurrent, kDiffuse)));
    }
    return row.Done();
}

Operation WipeColor(int variant, int vertexColor) {
    if (variant == 3) return Apply(plat::D3DTOP_MODULATE4X, kTexture, kDiffuse);
    const std::int32_t texture = variant == 2 ? (kTexture | kInverse) : kTexture;
    return vertexColor == 0 ? Select(texture) : Modulate(texture, kDiffuse);
}

// Wipe: the blend graph's brightness plus the factor's alpha decides each pixel's alpha.
STAGEROW Wipe(int variant, int vertexColor, int vertexAlpha, int alphaKind) {
    // Only the all-zero combination multiplies texture alpha by factor alpha; every other case
    // adds them. With texture alpha 0.4 and factor alpha 0.3, MODULATE gives 0.12 and ADD gives
    // 0.7.
    const bool plainCase = variant == 0 && vertexColor == 0 && vertexAlpha == 0 && alphaKind == 0;
    const Operation firstAlpha =
        plainCase ? Modulate(kTexture, kFactor) : Apply(plat::D3DTOP_ADD, kTexture, kFactor);
    const Operation color = WipeColor(variant, vertexColor);
    RowBuilder row;
    // Stage 0's alpha is the wipe mask, which later stages multiply into.
    row.Add(Stage(0, Select(kDiffuse), firstAlpha));
    // Alpha kind 0: one stage takes the graph colour, and both branches multiply the mask by the
    // diffuse alpha, with the arguments swapped.
    if (alphaKind == 0) {
        return row
            .Add(Stage(1, color,
                       vertexAlpha == 0 ? Modulate(kCurrent, kDiffuse) : Modulate(kDiffuse, kCurrent)))
            .Done();
    }
    if (alphaKind == 1) {
        // Alpha kind 1 first multiplies the mask by the specular alpha, then by the texture alpha
        // in the colour stage; vertex alpha, when used, comes last.
        row.Add(Stage(1, Select(kCurrent), Modulate(kSpecular, kCurrent)))
            .Add(Stage(1, color, Modulate(kTexture, kCurrent)));
        if (vertexAlpha != 0) row.Add(Stage(0, Select(kCurrent), Modulate(kDiffuse, kCurrent)));
        return row.Done();
    }
    // Any other alpha kind: the texture alpha times the mask, then the vertex alpha when it is
    // used.
    row.Add(Stage(1, color, Modulate(kTexture, kCurrent)));
    if (vertexAlpha != 0) row.Add(Stage(1, Select(kCurrent), Modulate(kDiffuse, kCurrent)));
    return row.Done();
}

STAGEROW BuildRow(int vertexAlpha, int blendTextureUse, int variant, int vertexColor, int alphaKind) {
    if (blendTextureUse == 0) return WithoutBlendTexture(variant, vertexColor, vertexAlpha, alphaKind);
    // Variant 1 with a blend texture gets a row holding only the ending stage.
    if (variant == 1) return RowBuilder().Done();  // never chosen
    if (blendTextureUse == 1) return CrossFade(variant, vertexColor, vertexAlpha);
    return Wipe(variant, vertexColor, vertexAlpha, alphaKind);
}

struct StageTable {
    bool built;
    STAGEROW rows[kStageRows];
};

StageTable g_stageTable;

void BuildTable() {
    // The loops cover 4 * 3 * 2 * 2 * 3 = 144 combinations, each reaching a distinct index, which
    // matches kStageRows.
    for (int variant = 0; variant < 4; ++variant) {
        for (int use = 0; use < 3; ++use) {
            for (int color = 0; color < 2; ++color) {
                for (int alpha = 0; alpha < 2; ++alpha) {
                    for (int kind = 0; kind < 3; ++kind) {
                        g_stageTable.rows[StageRowIndex(alpha, use, variant, color, kind)] =
                            BuildRow(alpha, use, variant, color, kind);
                    }
                }
            }
        }
    }
    g_stageTable.built = true;
}

}  // namespace

int StageRowIndex(int vertexAlphaUse, int blendTextureUse, int variant, int vertexColorUse, int alphaKind) {
    // N + 2M spans 0..3, 4u steps that in fours up to 11, 12L in twelves up to 47, then times 3
    // plus K; all 1s in N and M, u 2, L 3 and K 2 give (1 + 8 + 36 + 2) * 3 + 2 = 143.
    return (vertexAlphaUse + 4 * blendTextureUse + 12 * variant + 2 * vertexColorUse) * 3 + alphaKind;
}

const STAGEROW* GetStageRow(int index) {
    // The range check comes before the lazy build, so a bad index never triggers it.
    if (index < 0 || index >= kStageRows) return nullptr;
    if (!g_stageTable.built) BuildTable();
    return &g_stageTable.rows[index];
}

STAGEROW UntexturedStageRow(int mode, int variant) {
    RowBuilder row;
    // Subtract mode or variant 0: the vertex colour and alpha alone.
    if (mode == BLENDING_SUBTRACT || variant == 0) return row.Add(Both(0, Select(kDiffuse))).Done();
    if (variant == 1) {
        // Variant 1 mixes vertex colour with the factor colour by the vertex alpha: alpha 1 keeps
        // the vertex colour, alpha 0 gives the factor colour.
        return row.Add(Stage(0, Apply(plat::D3DTOP_BLENDDIFFUSEALPHA, kDiffuse, kFactor), Select(kDiffuse)))
            .Done();
    }
    if (variant == 2) return row.Add(Stage(0, Select(kDiffuse | kInverse), Select(kDiffuse))).Done();
    // This reads the stage's texture, so one must be bound; a white texture makes the result the
    // vertex colour times four.
    return row.Add(Stage(0, Apply(plat::D3DTOP_MODULATE4X, kDiffuse, kTexture), Select(kDiffuse))).Done();
}

}  // namespace vorna
