// Which pixel loop a blend mode and parameter select, shared by every software routine.
#pragma once

namespace vorna {

// The implemented blend operations; the blend modes map onto them (ChooseBlendCase).
enum BlendCase : int {
    CASE_OPAQUE,
    CASE_ALPHA,
    CASE_ADD,
    CASE_SUBTRACT,
    CASE_MULTIPLY,
    CASE_INVERT,
    CASE_MULTIPLY_FADE,
    CASE_COUNT,
    CASE_NOTHING = -1,
};

// The case that draws blend mode `mode` at parameter `param`, or CASE_NOTHING. Alpha at 255 draws as the
// opaque case; alpha, add and (except from palette images) subtract draw nothing at 0; modes 5 to 9 and
// those outside 0..11 are not implemented.
BlendCase ChooseBlendCase(int mode, int param, bool paletteSource);

// Where the loop families (blits, stretched blits, triangles) treat source alpha differently.
struct LOOPRULES {
    // The opaque copy without graph, bright and transparency copies colours and never reads alpha.
    bool opaqueCopyIgnoresAlpha;
    // With transparency, alpha 0 is passed over in every case, multiply included.
    bool skipsZeroAlphaInEveryCase;
};

inline constexpr LOOPRULES kBlitRules{true, false};
inline constexpr LOOPRULES kStretchRules{false, true};
inline constexpr LOOPRULES kTriangleRules{false, false};

// Cases that pass over fully transparent source pixels instead of weighing them by 0.
constexpr bool SkipsZeroAlpha(int blendCase, LOOPRULES rules = kBlitRules) {
    return rules.skipsZeroAlphaInEveryCase || (blendCase != CASE_MULTIPLY && blendCase != CASE_MULTIPLY_FADE);
}

}  // namespace vorna
