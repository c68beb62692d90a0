// The camera of 3D drawing: the projection settings and the projection matrix made from them, the camera
// screen matrix that maps projected coordinates to pixels of the draw screen, and the combined matrices
// rebuilt after every matrix change (with the world-space view volume of the draw area), through which a
// screen position is mapped back into the world. World, view and projection in force are kept in
// DRAWSTATE; the Z settings of 3D draws too (its z3D block).
#pragma once

#include <cstdint>

#include "graphics/math/math_types.h"

namespace vorna {

inline constexpr int PROJECTION_PERSPECTIVE = 0;
inline constexpr int PROJECTION_ORTHOGRAPHIC = 1;
inline constexpr int PROJECTION_USER = 2;

inline constexpr int kViewVolumePlaneCount = 6;
// The view-volume planes in their order.
inline constexpr int PLANE_LEFT = 0;
inline constexpr int PLANE_RIGHT = 1;
inline constexpr int PLANE_BOTTOM = 2;
inline constexpr int PLANE_TOP = 3;
inline constexpr int PLANE_NEAR = 4;
inline constexpr int PLANE_FAR = 5;

struct CAMERASTATE {
    std::int32_t projectionMode;
    float nearZ;
    float farZ;
    float fieldOfView;  // radians, vertical
    float aspectFactor;
    float orthoViewHeight;
    // The user's matrix in PROJECTION_USER mode, else the one rebuilt from the settings.
    MAT4F projectionSetting;
    float screenCenterX;
    float screenCenterY;
    float screenScale;
    MAT4F screenMatrix;  // projected coordinates to draw-screen pixels

    std::int32_t combinedValid;
    MAT4F viewProjectionScreen;  // view x projection x screen
    MAT4F combined;              // world x view x projection x screen
    std::int32_t inverseValid;
    MAT4F combinedInverse;
    MAT4F viewRotationTransposed;  // rows: the camera's right, up and forward in world space
    PLANE4F viewVolume[kViewVolumePlaneCount];
};

extern CAMERASTATE g_cameraState;

// The projection mode with the settings the projection is made from (the user's matrix in
// PROJECTION_USER mode).
struct PROJECTIONSETTINGS {
    std::int32_t mode;
    float nearZ;
    float farZ;
    float fieldOfView;
    float aspectFactor;
    float orthoViewHeight;
    MAT4F matrix;
};

// The values of the draw-settings reset: perspective, near 10, far 10000, 60 degrees, factor 1, identity
// matrices, scale 1; the 3D Z settings off, no write, less-or-equal. The combined matrices are rebuilt.
int ResetCameraSettings();

// Remakes the projection matrix of the settings from them; in PROJECTION_USER mode the user's matrix stays.
// A builder that refuses the settings keeps the previous matrix; a draw screen without a size makes
// nothing and returns -1. Only the setting changes: the camera setters of the transform side put it in
// force.
int MakeProjectionFromSettings();
PROJECTIONSETTINGS CurrentProjectionSettings();
// Only the settings: the projection matrix in force stays as it is. Returns 0.
int PutBackProjectionSettings(const PROJECTIONSETTINGS& settings);
// The camera screen matrix for a screen centre on the current draw screen, widened by the camera screen
// scale. Returns 0.
int MakeCameraScreenMatrix(MAT4F* out, float x, float y);
int ChangeZBufferUse3D(int flag);

// Stores a matrix in force and leaves the combined matrices valid again. The transform setters of the
// device side add sending the matrix to the device on top of these.
int StoreProjectionMatrix(const MAT4F* matrix);
int StoreCameraScreenMatrix(const MAT4F* matrix);
int InvalidateCombinedMatrices();
int RebuildCombinedMatrices();
// Screen x, y in pixels and z as depth 0 (near) .. 1 (far) back to the world. Returns out.
VEC3F* MapScreenPosToWorld(VEC3F* out, VEC3F screenPos);

}  // namespace vorna
