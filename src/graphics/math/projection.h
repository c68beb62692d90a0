// Projection, viewport and view matrix builders (left-handed, depth mapped to 0..1) and the screen size
// that gives projections their default aspect ratio.
#pragma once

#include <cstdint>

#include "graphics/math/math_types.h"

namespace vorna {

// The logical screen size; both 0 until set.
struct MATHSCREENSIZE {
    std::int32_t width;
    std::int32_t height;
};

extern MATHSCREENSIZE g_mathScreenSize;

int SetMathScreenSize(int width, int height);

// aspect = view height / width; a negative aspect takes the math screen's (0.75 while it is unset).
// Both return -1 and leave out untouched when the depth range or the field of view is degenerate.
int BuildPerspectiveMatrix(MAT4F* out, float fieldOfView, float nearZ, float farZ, float aspect);
int BuildOrthographicMatrix(MAT4F* out, float viewHeight, float nearZ, float farZ, float aspect);
int BuildViewportMatrix(MAT4F* out, float centerX, float centerY, float width, float height);
int BuildLookAtMatrix(MAT4F* out, const VEC3F* eye, const VEC3F* target, const VEC3F* up);

}  // namespace vorna
