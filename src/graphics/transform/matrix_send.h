// Sending matrices to the device: each goes to its fixed-function transform and, transposed, into the
// vertex shader registers the built-in shaders read. Nothing is sent without a device.
#pragma once

#include "graphics/math/math_types.h"

namespace vorna {

int SendWorldMatrix(const MAT4F& m);
// Also writes the positions and directions of device light slots 0..3 in view space into the light
// registers of the shaders.
int SendViewMatrix(const MAT4F& m);
int SendProjectionMatrix(const MAT4F& m);
// Projection x camera screen x the inverse of the draw area's viewport, sent as the projection: the
// device's own viewport (the draw area) then maps the result back to the draw-screen pixels the camera
// screen matrix chose.
int SendDrawAreaProjection();

}  // namespace vorna
