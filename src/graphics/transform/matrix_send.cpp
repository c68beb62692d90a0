// The matrices in force reach the device twice: as fixed-function transforms and, transposed (the shaders
// read columns), as vertex shader constants.
#include "graphics/transform/matrix_send.h"

#include <cstring>

#include "graphics/camera/camera.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/renderstate/state_constants.h"
#include "graphics/shader/shader_constant_set.h"
#include "graphics/transform/transform.h"

namespace vorna {

namespace {

// First vertex shader float register of each matrix; a matrix fills kMatrixRegisters consecutive
// registers, so world takes 94 to 97, view 6 to 9 and projection 2 to 5.
constexpr int kWorldRegister = 94;
constexpr int kViewRegister = 6;
constexpr int kProjectionRegister = 2;
constexpr int kMatrixRegisters = 4;

// The fixed-function copy keeps the rows as they are; the shader copy is transposed, so register
// firstRegister + i holds column i of the matrix.
void SendMatrix(plat::D3DTRANSFORMSTATETYPE state, const MAT4F& matrix, int firstRegister) {
    plat::D3DMATRIX device;
    std::memcpy(device.m, matrix.m, sizeof(device.m));
    DeviceSetTransform(state, &device);
    MAT4F transposed;
    TransposeMatrix(&transposed, &matrix);
    StoreEngineFloatConstants(SHADERCONST_VERTEX_FLOAT, firstRegister, &transposed.m[0][0], kMatrixRegisters);
}

void SendViewSpaceLights(const MAT4F& view) {
    for (int slot = 0; slot < kShaderLightSlots; ++slot) StoreViewSpaceLight(slot, view);
}

}  // namespace

int SendWorldMatrix(const MAT4F& m) {
    if (DeviceExists() == 0) return 0;
    SendMatrix(plat::D3DTS_WORLD, m, kWorldRegister);
    return 0;
}

int SendViewMatrix(const MAT4F& m) {
    if (DeviceExists() == 0) return 0;
    // The lights are restated in view space before the view matrix itself is sent.
    SendViewSpaceLights(m);
    SendMatrix(plat::D3DTS_VIEW, m, kViewRegister);
    return 0;
}

int SendProjectionMatrix(const MAT4F& m) {
    if (DeviceExists() == 0) return 0;
    SendMatrix(plat::D3DTS_PROJECTION, m, kProjectionRegister);
    return 0;
}

int SendDrawAreaProjection() {
    MAT4F combined;
    // Projection times camera screen matrix, then times the kept viewport inverse; when none is
    // kept, the product stops after the camera screen matrix.
    MultiplyMatrices(&combined, &g_drawState.projection, &g_cameraState.screenMatrix);
    if (g_transformState.drawAreaViewportInverseKept != 0) {
        MultiplyMatrices(&combined, &combined, &g_transformState.drawAreaViewportInverse);
    }
    return SendProjectionMatrix(combined);
}

}  // namespace vorna
