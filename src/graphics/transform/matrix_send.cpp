// The matrices in force reach the device twice: as fixed-function transforms and, transposed (the shaders
// read columns), as vertex shader constants.
#include "graphics/transform/matrix_send.h"

#include <cstring>

#include "graphics/camera/camera.h"
#include "graphics/device/device_calls.h"
#include "graphics/device/device_state.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/math/matrix_ops.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/shader/shader_constant_set.h"
#include "graphics/transform/transform.h"

namespace vorna {

namespace {

constexpr int kWorldRegister = 94;
constexpr int kViewRegister = 6;
constexpr int kProjectionRegister = 2;
constexpr int kMatrixRegisters = 4;
// The registers the engine's own writers keep in usage slot 0 of the constant set.
constexpr int kEngineSlot = 0;

// The light blocks the shaders read: seven registers per device slot, the view-space position first and
// the view-space direction second.
constexpr int kShaderLightSlots = 4;
constexpr int kLightBlockRegisters = 7;
constexpr int kVertexLightRegister = 14;
constexpr int kPixelLightRegister = 32;

void StoreFloatRegisters(int kind, int first, const float* values, int count) {
    SetShaderConstants(&g_shaderConstants, kind, kEngineSlot, first, values, count, 1);
}

void SendMatrix(plat::D3DTRANSFORMSTATETYPE state, const MAT4F& matrix, int firstRegister) {
    plat::D3DMATRIX device;
    std::memcpy(device.m, matrix.m, sizeof(device.m));
    DeviceSetTransform(state, &device);
    MAT4F transposed;
    TransposeMatrix(&transposed, &matrix);
    StoreFloatRegisters(SHADERCONST_VERTEX_FLOAT, firstRegister, &transposed.m[0][0], kMatrixRegisters);
}

// The row vector (x, y, z, w) times the matrix.
VEC4F TransformRow(const MAT4F& m, float x, float y, float z, float w) {
    VEC4F out;
    out.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + w * m.m[3][0];
    out.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + w * m.m[3][1];
    out.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + w * m.m[3][2];
    out.w = w;
    return out;
}

void SendViewSpaceLights(const MAT4F& view) {
    for (int slot = 0; slot < kShaderLightSlots; ++slot) {
        const plat::D3DLIGHT9& light = g_renderCache.lights[slot];
        const VEC4F pair[2] = {
            TransformRow(view, light.Position.x, light.Position.y, light.Position.z, 1.0f),
            TransformRow(view, light.Direction.x, light.Direction.y, light.Direction.z, 0.0f),
        };
        const int offset = kLightBlockRegisters * slot;
        StoreFloatRegisters(SHADERCONST_VERTEX_FLOAT, kVertexLightRegister + offset, &pair[0].x, 2);
        StoreFloatRegisters(SHADERCONST_PIXEL_FLOAT, kPixelLightRegister + offset, &pair[0].x, 2);
    }
}

}  // namespace

int SendWorldMatrix(const MAT4F& m) {
    if (DeviceExists() == 0) return 0;
    SendMatrix(plat::D3DTS_WORLD, m, kWorldRegister);
    return 0;
}

int SendViewMatrix(const MAT4F& m) {
    if (DeviceExists() == 0) return 0;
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
    MultiplyMatrices(&combined, &g_drawState.projection, &g_cameraState.screenMatrix);
    if (g_transformState.drawAreaViewportInverseKept != 0) {
        MultiplyMatrices(&combined, &combined, &g_transformState.drawAreaViewportInverse);
    }
    return SendProjectionMatrix(combined);
}

}  // namespace vorna
