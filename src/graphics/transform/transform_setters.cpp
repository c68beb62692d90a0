#include <cstring>

#include "graphics/batch/vertex_batch.h"
#include "graphics/camera/camera.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/screen/screen_state.h"
#include "graphics/transform/transform.h"

namespace vorna {

TRANSFORMSTATE g_transformState;

namespace {

// Vertex float registers of the matrices the built-in shaders read, four rows each.
constexpr std::uint32_t kWorldRegister = 94;
constexpr std::uint32_t kViewRegister = 6;
constexpr std::uint32_t kProjectionRegister = 2;
constexpr std::uint32_t kMatrixRegisters = 4;

int UsesDirect3DDrawing() {
    return g_screenState.hardware != 0 ? 1 : 0;
}

// The fixed-function transform, and the transpose into the shader registers (shaders read columns).
void SendMatrix(plat::D3DTRANSFORMSTATETYPE state, const MAT4F& matrix, std::uint32_t firstRegister) {
    if (DeviceExists() == 0) return;
    plat::D3DMATRIX device;
    std::memcpy(device.m, matrix.m, sizeof(device.m));
    DeviceSetTransform(state, &device);
    MAT4F transposed;
    TransposeMatrix(&transposed, &matrix);
    DeviceSetVertexShaderConstantF(firstRegister, &transposed.m[0][0], kMatrixRegisters);
}

// Projection x camera screen x the inverse of the draw area's viewport: the device's own viewport then
// maps the result back to the draw-screen pixels the camera screen matrix chose.
void SendProjection() {
    MAT4F combined;
    MultiplyMatrices(&combined, &g_drawState.projection, &g_cameraState.screenMatrix);
    if (g_transformState.drawAreaViewportInverseKept != 0) {
        MultiplyMatrices(&combined, &combined, &g_transformState.drawAreaViewportInverse);
    }
    SendMatrix(plat::D3DTS_PROJECTION, combined, kProjectionRegister);
}

void StoreMatrix(MAT4F* place, const MAT4F& matrix) {
    FlushVertexBatch(0);
    *place = matrix;
    InvalidateCombinedMatrices();
    RebuildCombinedMatrices();
}

}  // namespace

int KeepDrawAreaViewportInverse(const MAT4F* inverse) {
    g_transformState.drawAreaViewportInverse = *inverse;
    g_transformState.drawAreaViewportInverseKept = 1;
    return 0;
}

int SetWorldMatrix(MAT4F matrix) {
    StoreMatrix(&g_drawState.world, matrix);
    if (UsesDirect3DDrawing() == 0) return 0;
    SendMatrix(plat::D3DTS_WORLD, matrix, kWorldRegister);
    g_transformState.worldSent = 1;
    return 0;
}

int SetViewMatrix(MAT4F matrix) {
    StoreMatrix(&g_drawState.view, matrix);
    if (UsesDirect3DDrawing() == 0) return 0;
    SendMatrix(plat::D3DTS_VIEW, matrix, kViewRegister);
    g_transformState.viewSent = 1;
    return 0;
}

int SetProjectionMatrix(MAT4F matrix) {
    StoreProjectionMatrix(&matrix);
    if (UsesDirect3DDrawing() == 0) return 0;
    SendProjection();
    g_transformState.projectionSent = 1;
    return 0;
}

int SetViewportMatrix(MAT4F matrix) {
    StoreCameraScreenMatrix(&matrix);
    if (UsesDirect3DDrawing() == 0) return 0;
    SendProjection();
    g_transformState.viewportSent = 1;
    return 0;
}

}  // namespace vorna
