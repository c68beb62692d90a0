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

// Cases that pass over fully transparent source pixels instead of weighing them by 0.
constexpr bool SkipsZeroAlpha(int blendCase) {
    return blendCase != CASE_MULTIPLY && blendCase != CASE_MULTIPLY_FADE;
}

}  // namespace vorna
