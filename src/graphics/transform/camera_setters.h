// The camera setters: each changes a projection setting or the camera's screen centre and puts the matrix
// made from it in force through the projection or viewport transform setter, so that with Direct3D
// drawing the device gets it too.
#pragma once

#include "graphics/math/math_types.h"

namespace vorna {

int ChangeProjectionNearFar(float nearZ, float farZ);
int ChangePerspectiveFov(float fieldOfView);
int ChangeProjectionAspect(float factor);
int ChangeUserProjection(MAT4F matrix);
// Makes the projection matrix from the settings (the user's one in PROJECTION_USER mode) and puts it in
// force. A builder that refuses the settings keeps the previous matrix; a draw screen without a size
// changes nothing and returns -1.
int RebuildProjectionMatrix();
int ChangeCameraScreenCenter(float x, float y);

}  // namespace vorna
