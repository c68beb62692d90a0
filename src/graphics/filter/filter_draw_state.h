// The draw state a filter run changes, kept around the run: render targets, depth-stencil surface, blend
// mode, sampling, the user's alpha test, fog, 3D depth use and lighting.
#pragma once

#include <cstdint>

#include "graphics/renderstate/render_state_cache.h"
#include "platform/d3d/d3d_interfaces.h"

namespace vorna {

struct FILTERDRAWSTATE {
    plat::Direct3DSurface9* renderTargets[kCachedRenderTargets];
    std::int32_t blendMode;
    std::int32_t blendParam;
    std::int32_t samplingMode;
    std::int32_t userAlphaFunc;
    std::int32_t userAlphaRef;
    std::int32_t fogEnable;
    std::int32_t zBuffer3D;
    std::int32_t lighting;
};

// Saves the state and sets the filters' own: no 3D depth, copy blending, bilinear sampling, alpha test
// always passing, no fog, no lighting, render targets beyond 0 unbound and no depth-stencil surface.
// Blend mode, sampling and alpha test stay as they are while the no-draw switch is on.
void SaveFilterDrawState(FILTERDRAWSTATE* saved);
void RestoreFilterDrawState(const FILTERDRAWSTATE& saved);

}  // namespace vorna
