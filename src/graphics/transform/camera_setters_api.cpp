// The public flat functions of the camera setters.
#include <vorna.h>

#include "graphics/transform/camera_setters.h"

// Each global function forwards its arguments unchanged to the vorna setter of the same name and
// returns that result.
int ChangeProjectionNearFar(float nearZ, float farZ) {
    return vorna::ChangeProjectionNearFar(nearZ, farZ);
}
int ChangePerspectiveFov(float fieldOfView) {
    return vorna::ChangePerspectiveFov(fieldOfView);
}
int ChangeProjectionAspect(float factor) {
    return vorna::ChangeProjectionAspect(factor);
}
int ChangeCameraScreenCenter(float x, float y) {
    return vorna::ChangeCameraScreenCenter(x, y);
}
