/*
 * Maps a blend mode and its parameter to the pixel loop that draws it: alpha at full strength goes
 * to the opaque loop, and zero parameters or unlisted modes go to CASE_NOTHING.
 */
#include "softrender/blend_case.h"

#include "vorna.h"

namespace vorna {

namespace {

constexpr int kFullParam = 255;

}  // namespace

BlendCase ChooseBlendCase(int mode, int param, bool paletteSource) {
    switch (mode) {
        case BLENDING_OPAQUE:
            return CASE_OPAQUE;
        case BLENDING_ALPHA:
            if (param == kFullParam) return CASE_OPAQUE;
            return param == 0 ? CASE_NOTHING : CASE_ALPHA;
        case BLENDING_ADD:
            return param == 0 ? CASE_NOTHING : CASE_ADD;
        case BLENDING_SUBTRACT:
            // Subtract from a palette source still takes its loop at parameter 0; other sources
            // draw nothing.
            return param == 0 && !paletteSource ? CASE_NOTHING : CASE_SUBTRACT;
        case BLENDING_MULTIPLY:
            return CASE_MULTIPLY;
        case BLENDING_ALPHA_NEGATIVE:
            return CASE_INVERT;
        case BLENDING_MULTIPLY_FADE:
            return CASE_MULTIPLY_FADE;
        default:
            return CASE_NOTHING;
    }
}

}  // namespace vorna
