/*
 * A constant table gives each blend mode its frame-buffer factors, stage variant and blend
 * operation. FindBlendRow indexes the table by mode and sends subtraction to a reverse-subtract
 * row when the device has that operation. ModeBlends tells which modes switch blending on.
 */
#include "graphics/blend/blend_table.h"

#include "platform/d3d/d3d_constants.h"
#include "vorna.h"

namespace vorna {

namespace {

using namespace plat;

// Mode 6 has a row of unset factors and never blends.
constexpr int kUnusedMode = 6;
constexpr int kReverseSubtractRow = 16;

// Rows follow the mode values 0 to 15, each written destination first as BLENDTABLEROW orders
// them. For example, alpha blending has destination INVSRCALPHA and source SRCALPHA. Row 16 is
// reached only through subtraction.
constexpr BLENDTABLEROW kBlendTable[17] = {
    {kNotSet, kNotSet, 0, D3DBLENDOP_ADD},                         // BLENDING_OPAQUE
    {D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, 0, D3DBLENDOP_ADD},  // BLENDING_ALPHA
    {D3DBLEND_ONE, D3DBLEND_SRCALPHA, 0, D3DBLENDOP_ADD},          // BLENDING_ADD
    {D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR, 0, D3DBLENDOP_ADD},     // BLENDING_SUBTRACT, emulated
    {D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, 0, D3DBLENDOP_ADD},         // BLENDING_MULTIPLY
    {D3DBLEND_ONE, D3DBLEND_SRCALPHA, 0, D3DBLENDOP_ADD},          // BLENDING_ADDSTEP
    {kNotSet, kNotSet, 0, D3DBLENDOP_ADD},
    {kNotSet, kNotSet, 0, D3DBLENDOP_ADD},
    {D3DBLEND_ONE, D3DBLEND_ZERO, 0, D3DBLENDOP_ADD},              // BLENDING_KEEP_DEST
    {D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR, 0, D3DBLENDOP_ADD},     // BLENDING_INVERT_DEST
    {D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, 2, D3DBLENDOP_ADD},  // BLENDING_ALPHA_NEGATIVE
    {D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, 1, D3DBLENDOP_ADD},         // BLENDING_MULTIPLY_FADE
    {D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, 3, D3DBLENDOP_ADD},  // BLENDING_ALPHA_BRIGHT4
    {D3DBLEND_ONE, D3DBLEND_SRCALPHA, 3, D3DBLENDOP_ADD},          // BLENDING_ADDBRIGHT4
    {D3DBLEND_ZERO, D3DBLEND_ONE, 0, D3DBLENDOP_ADD},              // BLENDING_COPY
    {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, 0, D3DBLENDOP_ADD},       // BLENDING_PREMUL_ALPHA
    {D3DBLEND_ONE, D3DBLEND_SRCALPHA, 0, D3DBLENDOP_REVSUBTRACT},  // BLENDING_SUBTRACT, native
};

}  // namespace

const BLENDTABLEROW* FindBlendRow(int mode, int reverseSubtract) {
    // A mode past 15 gets null, so index 16 is never taken as a mode.
    if (mode < BLENDING_OPAQUE || mode > BLENDING_PREMUL_ALPHA) return nullptr;
    if (mode == BLENDING_SUBTRACT && reverseSubtract != 0) return &kBlendTable[kReverseSubtractRow];
    return &kBlendTable[mode];
}

bool ModeBlends(int mode) {
    return mode != BLENDING_OPAQUE && mode != kUnusedMode;
}

}  // namespace vorna
