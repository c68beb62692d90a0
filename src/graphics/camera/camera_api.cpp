// The public flat functions of the camera.
#include <vorna.h>

#include "graphics/camera/camera.h"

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
int ChangeZBufferUse3D(int flag) {
    return vorna::ChangeZBufferUse3D(flag);
}
