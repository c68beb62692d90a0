// The transform setters of the 3D state (world, view, projection and the camera screen matrix), which also
// send the matrices to the device, and the read-back of a rectangle of the draw screen or of a
// render-target graph as a PIXELIMAGE.
#pragma once

#include <cstdint>

#include "graphics/math/math_types.h"
#include "platform/d3d/d3d_interfaces.h"
#include "softrender/pixel/pixel_image.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

struct TRANSFORMSTATE {
    std::int32_t worldSent;
    std::int32_t viewSent;
    std::int32_t projectionSent;
    std::int32_t viewportSent;
    // The inverse of the draw area's viewport matrix; the identity is used while none is kept.
    std::int32_t drawAreaViewportInverseKept;
    MAT4F drawAreaViewportInverse;
};

struct READBACKSTATE {
    plat::Direct3DSurface9* lockedSurface;
    plat::Direct3DSurface9* systemSurface;  // the copy made when the source could not be locked directly
    std::int32_t locked;
};

extern TRANSFORMSTATE g_transformState;
extern READBACKSTATE g_readBackState;

// The draw area keeps the inverse of its viewport matrix here whenever it changes. Returns 0.
int KeepDrawAreaViewportInverse(const MAT4F* inverse);

// Each stores its matrix, rebuilds the combined matrices and, with Direct3D drawing, sends it. Return 0.
int SetWorldMatrix(MAT4F matrix);
int SetViewMatrix(MAT4F matrix);
int SetProjectionMatrix(MAT4F matrix);
int SetViewportMatrix(MAT4F matrix);

// graph -1 reads the draw screen recorded in DRAWSTATE. 0, or -1 with nothing locked.
int LockDrawScreenPixels(INTRECT rect, PIXELIMAGE* image, int graph, int readOnly, int tile);
// Releases what the lock holds; nothing when nothing is locked. Returns 0.
int UnlockDrawScreenPixels();

}  // namespace vorna
