/*
 * Each setter writes its settings into g_cameraState and then puts a new matrix in force.
 * Projection changes go through RebuildProjectionMatrix to SetProjectionMatrix, and the screen
 * centre builds a camera screen matrix for SetViewportMatrix. The setters return 0 even when the
 * rebuild fails.
 */
#include "graphics/transform/camera_setters.h"

#include "graphics/camera/camera.h"
#include "graphics/transform/transform.h"

namespace vorna {

int ChangeProjectionNearFar(float nearZ, float farZ) {
    g_cameraState.nearZ = nearZ;
    g_cameraState.farZ = farZ;
    RebuildProjectionMatrix();
    return 0;
}

int ChangePerspectiveFov(float fieldOfView) {
    // Choosing a field of view switches the mode back to perspective, even after a user matrix was
    // set.
    g_cameraState.projectionMode = PROJECTION_PERSPECTIVE;
    g_cameraState.fieldOfView = fieldOfView;
    RebuildProjectionMatrix();
    return 0;
}

int ChangeProjectionAspect(float factor) {
    g_cameraState.aspectFactor = factor;
    RebuildProjectionMatrix();
    return 0;
}

int ChangeUserProjection(MAT4F matrix) {
    g_cameraState.projectionMode = PROJECTION_USER;
    g_cameraState.projectionSetting = matrix;
    RebuildProjectionMatrix();
    return 0;
}

int RebuildProjectionMatrix() {
    if (MakeProjectionFromSettings() != 0) return -1;
    return SetProjectionMatrix(g_cameraState.projectionSetting);
}

int ChangeCameraScreenCenter(float x, float y) {
    g_cameraState.screenCenterX = x;
    g_cameraState.screenCenterY = y;
    MAT4F screen;
    MakeCameraScreenMatrix(&screen, x, y);
    SetViewportMatrix(screen);
    return 0;
}

}  // namespace vorna
