/*
 * Builds projection, viewport and look-at matrices in the row-vector convention of MAT4F, with
 * translation in the fourth row. A negative aspect is resolved from g_mathScreenSize, which
 * SetMathScreenSize sets, or falls back to 0.75. Perspective and orthographic builders refuse
 * degenerate input with -1 before writing out.
 */
#include "graphics/math/projection.h"

#include <cmath>

#include "graphics/math/vector_ops.h"

namespace vorna {

MATHSCREENSIZE g_mathScreenSize;

namespace {

constexpr float kMinimumSpan = 0.0001f;
constexpr float kFallbackAspect = 0.75f;

// Any non-negative aspect, 0 included, is used as given. A negative one takes height / width, so
// 640 x 480 gives 0.75, or 0.75 when either dimension is still zero.
float ResolveAspect(float aspect) {
    if (aspect >= 0.0f) return aspect;
    if (g_mathScreenSize.width != 0 && g_mathScreenSize.height != 0) {
        return static_cast<float>(g_mathScreenSize.height) / static_cast<float>(g_mathScreenSize.width);
    }
    return kFallbackAspect;
}

VEC3F Cross(const VEC3F& a, const VEC3F& b) {
    return VEC3F{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

int SetMathScreenSize(int width, int height) {
    g_mathScreenSize = MATHSCREENSIZE{width, height};
    return 0;
}

// Fails with -1 when near and far differ by less than 0.0001 or when sin(fov/2) is that small.
// With q = far / (far - near), z' = q·z - q·near and w = z. For near 1 and far 101, q is 1.01: z =
// 1 gives 0, and z = 101 gives 101 / 101 = 1.
int BuildPerspectiveMatrix(MAT4F* out, float fieldOfView, float nearZ, float farZ, float aspect) {
    const float half = fieldOfView / 2.0f;
    const float sine = std::sin(half);
    const float cosine = std::cos(half);
    if (std::fabs(farZ - nearZ) < kMinimumSpan || std::fabs(sine) < kMinimumSpan) return -1;
    const float cotangent = cosine / sine;
    const float q = static_cast<float>(static_cast<double>(farZ) / (static_cast<double>(farZ) - nearZ));
    MAT4F m{};
    // x is scaled by the height / width aspect, so a wider screen narrows x.
    m.m[0][0] = cotangent * ResolveAspect(aspect);
    m.m[1][1] = cotangent;
    m.m[2][2] = q;
    m.m[2][3] = 1.0f;
    m.m[3][2] = -q * nearZ;
    *out = m;
    return 0;
}

// Width comes from height / aspect, and z' = (z - near) / (far - near), so near maps to 0 and far
// to 1. Fails with -1 when near and far differ by less than 0.0001.
int BuildOrthographicMatrix(MAT4F* out, float viewHeight, float nearZ, float farZ, float aspect) {
    if (std::fabs(nearZ - farZ) < kMinimumSpan) return -1;
    const float viewWidth = viewHeight / ResolveAspect(aspect);
    MAT4F m{};
    m.m[0][0] = 2.0f / viewWidth;
    m.m[1][1] = 2.0f / viewHeight;
    m.m[2][2] = 1.0f / (farZ - nearZ);
    m.m[3][2] = static_cast<float>(static_cast<double>(nearZ) / (static_cast<double>(nearZ) - farZ));
    m.m[3][3] = 1.0f;
    *out = m;
    return 0;
}

// Maps x = -1..1 to centerX ∓ width/2 and flips y, so y = 1 lands at centerY - height/2. z passes
// through.
int BuildViewportMatrix(MAT4F* out, float centerX, float centerY, float width, float height) {
    MAT4F m{};
    m.m[0][0] = width / 2.0f;
    m.m[1][1] = -height / 2.0f;
    m.m[2][2] = 1.0f;
    m.m[3][3] = 1.0f;
    m.m[3][0] = centerX;
    m.m[3][1] = centerY;
    *out = m;
    return 0;
}

// s = up × d and u = d × s are formed before normalising; only their directions matter. The three
// unit axes fill the columns, and the fourth row is minus each axis dotted with the eye, so the
// eye maps to the origin.
int BuildLookAtMatrix(MAT4F* out, const VEC3F* eye, const VEC3F* target, const VEC3F* up) {
    VEC3F d{target->x - eye->x, target->y - eye->y, target->z - eye->z};
    VEC3F s = Cross(*up, d);
    VEC3F u = Cross(d, s);
    NormalizeVector(&d, &d);
    NormalizeVector(&s, &s);
    NormalizeVector(&u, &u);
    MAT4F m{};
    m.m[0][0] = s.x;
    m.m[0][1] = u.x;
    m.m[0][2] = d.x;
    m.m[1][0] = s.y;
    m.m[1][1] = u.y;
    m.m[1][2] = d.y;
    m.m[2][0] = s.z;
    m.m[2][1] = u.z;
    m.m[2][2] = d.z;
    m.m[3][0] = -ComputeDotProduct(&s, eye);
    m.m[3][1] = -ComputeDotProduct(&u, eye);
    m.m[3][2] = -ComputeDotProduct(&d, eye);
    m.m[3][3] = 1.0f;
    *out = m;
    return 0;
}

}  // namespace vorna
