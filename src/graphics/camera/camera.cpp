/*
 * Keeps the camera's projection settings and the matrices combined from them. World, view and
 * projection from the draw state, and the camera's screen matrix, are multiplied into one combined
 * matrix that is rebuilt lazily. Setters flush queued vertices, store the matrix, clear
 * combinedValid and call RebuildCombinedMatrices. Each rebuild also refreshes the transposed view
 * rotation and the six world-space view volume planes. The planes come from mapping the draw
 * area's corners back through the inverse of the combined matrix, which is computed on demand.
 * Settings become a projection matrix only through MakeProjectionFromSettings, and can be saved
 * and put back whole.
 */
#include "graphics/camera/camera.h"

#include "graphics/batch/vertex_batch.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/math/projection.h"
#include "graphics/math/vector_ops.h"

namespace vorna {

CAMERASTATE g_cameraState;

namespace {

constexpr float kDefaultNear = 10.0f;
constexpr float kDefaultFar = 10000.0f;
constexpr float kDefaultFieldOfView = 1.0471976f;  // 60 degrees
constexpr int kLessEqual = 4;

float DrawScreenWidth() {
    return static_cast<float>(g_drawState.drawScreenWidth);
}

float DrawScreenHeight() {
    return static_cast<float>(g_drawState.drawScreenHeight);
}

VEC3F Subtract(const VEC3F& a, const VEC3F& b) {
    return VEC3F{a.x - b.x, a.y - b.y, a.z - b.z};
}

VEC3F Cross(const VEC3F& a, const VEC3F& b) {
    return VEC3F{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The plane through origin spanned by the two edges, facing along first x second.
void BuildPlaneFromEdges(PLANE4F* out, const VEC3F& origin, const VEC3F& first, const VEC3F& second) {
    // With origin (0,0,0), first (1,0,0) and second (0,1,0), the normal is (0,0,1).
    const VEC3F normal = Cross(Subtract(first, origin), Subtract(second, origin));
    BuildPlaneFromPointNormal(out, &origin, &normal);
}

// Only the upper-left 3x3 is transposed; every other element, m[3][3] included, stays zero.
void BuildViewRotationTransposed(MAT4F* out, const MAT4F& view) {
    *out = MAT4F{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) out->m[row][column] = view.m[column][row];
    }
}

// The world-space planes of the draw area's view volume, from its corners at depth 0 and 1.
void BuildViewVolume() {
    const float* area = g_drawState.drawAreaF;
    const float x1 = area[0];
    const float y1 = area[1];
    const float x2 = area[2];
    const float y2 = area[3];
    // In the corner index, bit 0 picks x1 or x2, bit 1 picks y1 or y2, and bit 2 picks depth 0 or
    // 1.
    const VEC3F screen[8] = {{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0},
                             {x1, y1, 1}, {x2, y1, 1}, {x1, y2, 1}, {x2, y2, 1}};
    VEC3F p[8];
    for (int i = 0; i < 8; ++i) MapScreenPosToWorld(&p[i], screen[i]);
    PLANE4F* planes = g_cameraState.viewVolume;
    // Each plane passes through three corners on that face; the order of the two edges sets which
    // side the normal faces, so swapping them flips the plane.
    BuildPlaneFromEdges(&planes[PLANE_LEFT], p[0], p[4], p[2]);
    BuildPlaneFromEdges(&planes[PLANE_RIGHT], p[1], p[3], p[5]);
    BuildPlaneFromEdges(&planes[PLANE_BOTTOM], p[2], p[6], p[3]);
    BuildPlaneFromEdges(&planes[PLANE_TOP], p[0], p[1], p[4]);
    BuildPlaneFromEdges(&planes[PLANE_NEAR], p[0], p[2], p[1]);
    BuildPlaneFromEdges(&planes[PLANE_FAR], p[4], p[5], p[6]);
}

}  // namespace

int ResetCameraSettings() {
    CAMERASTATE& camera = g_cameraState;
    camera.projectionMode = PROJECTION_PERSPECTIVE;
    camera.nearZ = kDefaultNear;
    camera.farZ = kDefaultFar;
    camera.fieldOfView = kDefaultFieldOfView;
    camera.aspectFactor = 1.0f;
    camera.orthoViewHeight = 1.0f;
    LoadIdentityMatrix(&camera.projectionSetting);
    camera.screenScale = 1.0f;
    LoadIdentityMatrix(&camera.screenMatrix);
    // Reset also turns off the 3D z-buffer and its writes, with less-or-equal as the comparison.
    g_drawState.z3D.enable = 0;
    g_drawState.z3D.write = 0;
    g_drawState.z3D.comparison = kLessEqual;
    // Invalidating first matters, since otherwise the rebuild returns at once with stale matrices.
    InvalidateCombinedMatrices();
    return RebuildCombinedMatrices();
}

int MakeProjectionFromSettings() {
    CAMERASTATE& camera = g_cameraState;
    // A user projection is left as it was set.
    if (camera.projectionMode == PROJECTION_USER) return 0;
    if (g_drawState.drawScreenWidth <= 0 || g_drawState.drawScreenHeight <= 0) return -1;
    // Aspect is height over width: a 640 x 480 screen gives 0.75, then times aspectFactor.
    const float aspect = DrawScreenHeight() / DrawScreenWidth() * camera.aspectFactor;
    if (camera.projectionMode == PROJECTION_PERSPECTIVE) {
        BuildPerspectiveMatrix(&camera.projectionSetting, camera.fieldOfView, camera.nearZ, camera.farZ,
                               aspect);
    } else {
        BuildOrthographicMatrix(&camera.projectionSetting, camera.orthoViewHeight, camera.nearZ, camera.farZ,
                                aspect);
    }
    return 0;
}

PROJECTIONSETTINGS CurrentProjectionSettings() {
    const CAMERASTATE& camera = g_cameraState;
    return PROJECTIONSETTINGS{camera.projectionMode,   camera.nearZ,        camera.farZ,
                              camera.fieldOfView,      camera.aspectFactor, camera.orthoViewHeight,
                              camera.projectionSetting};
}

int PutBackProjectionSettings(const PROJECTIONSETTINGS& settings) {
    CAMERASTATE& camera = g_cameraState;
    camera.projectionMode = settings.mode;
    camera.nearZ = settings.nearZ;
    camera.farZ = settings.farZ;
    camera.fieldOfView = settings.fieldOfView;
    camera.aspectFactor = settings.aspectFactor;
    camera.orthoViewHeight = settings.orthoViewHeight;
    camera.projectionSetting = settings.matrix;
    return 0;
}

int MakeCameraScreenMatrix(MAT4F* out, float x, float y) {
    const float scale = g_cameraState.screenScale;
    // With a 640 x 480 screen and scale 2, the matrix maps onto 1280 x 960 from x, y.
    BuildViewportMatrix(out, x, y, DrawScreenWidth() * scale, DrawScreenHeight() * scale);
    return 0;
}

int ChangeZBufferUse3D(int flag) {
    // An unchanged value needs no flush.
    if (g_drawState.z3D.enable == flag) return 0;
    FlushVertexBatch(0);
    g_drawState.z3D.enable = flag;
    return 0;
}

int StoreProjectionMatrix(const MAT4F* matrix) {
    // The flush draws queued vertices with the old matrix before it changes.
    FlushVertexBatch(0);
    g_drawState.projection = *matrix;
    InvalidateCombinedMatrices();
    return RebuildCombinedMatrices();
}

int StoreCameraScreenMatrix(const MAT4F* matrix) {
    FlushVertexBatch(0);
    g_cameraState.screenMatrix = *matrix;
    InvalidateCombinedMatrices();
    return RebuildCombinedMatrices();
}

int InvalidateCombinedMatrices() {
    g_cameraState.combinedValid = 0;
    return 0;
}

int RebuildCombinedMatrices() {
    CAMERASTATE& camera = g_cameraState;
    if (camera.combinedValid != 0) return 0;
    // The combined matrix multiplies view, projection and screen in that order, with world in
    // front.
    MultiplyMatrices(&camera.viewProjectionScreen, &g_drawState.view, &g_drawState.projection);
    MultiplyMatrices(&camera.viewProjectionScreen, &camera.viewProjectionScreen, &camera.screenMatrix);
    MultiplyMatrices(&camera.combined, &g_drawState.world, &camera.viewProjectionScreen);
    BuildViewRotationTransposed(&camera.viewRotationTransposed, g_drawState.view);
    // The inverse depends on the combined matrix, so it is marked stale here.
    camera.inverseValid = 0;
    camera.combinedValid = 1;
    // This runs after inverseValid is cleared, because the corner mapping needs the inverse of the
    // new combined matrix.
    BuildViewVolume();
    return 0;
}

VEC3F* MapScreenPosToWorld(VEC3F* out, VEC3F screenPos) {
    CAMERASTATE& camera = g_cameraState;
    // If inversion fails, inverseValid stays 0, the previous inverse is used, and the next call
    // tries again.
    if (camera.inverseValid == 0 && InvertMatrix(&camera.combinedInverse, &camera.combined) == 0) {
        camera.inverseValid = 1;
    }
    const float one = 1.0f;
    float w = 0.0f;
    ApplyMatrixToVec4(out, &w, &screenPos, &one, &camera.combinedInverse);
    // Dividing by w leaves homogeneous space: (2, 4, 6) with w 2 gives (1, 2, 3).
    out->x /= w;
    out->y /= w;
    out->z /= w;
    return out;
}

}  // namespace vorna
