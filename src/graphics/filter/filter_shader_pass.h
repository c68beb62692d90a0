// One full-rectangle shader pass on the device: a quad of pre-transformed vertices from the pass source's
// rectangle into the pass destination at the destination position, with the source in user texture slot
// 0 and (for blends) the blend graph in slot 1. The device table's pass (filter_shader_device.h) draws
// through it once the user shaders can be put on the device.
#pragma once

#include <cstdint>

#include "graphics/filter/filter_info.h"

namespace vorna {

// 40 bytes: position, rhw, diffuse, specular and two texture-coordinate pairs.
struct FILTERVERTEX {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    std::uint32_t specular;
    float u0, v0;
    float u1, v1;
};

// Puts the user vertex and pixel shaders on the device; 0 or -1.
using APPLYUSERSHADERS = int (*)();

// The device state of a pass: the draw preparation with the shaders kept, the filters' alpha test and
// blend, one stage per bound user texture, no vertex shader and the pre-transformed vertex format
// (untransformed when pretransformed is 0), then the user shaders.
int PrepareFilterPassState(int flags, int pretransformed, APPLYUSERSHADERS applyUserShaders);
// The quad of the pass; the result is the rectangle's size divided by divisor. 0, or -1 when the pass
// source or destination is no loaded graph or the draw failed.
int RunFilterShaderPass(const FILTERINFO& info, int divisor, APPLYUSERSHADERS applyUserShaders);

}  // namespace vorna
