/*
 * Stores the world, view, projection and camera screen matrices into the shared draw and camera
 * state. When the screen draws through Direct3D, it also sends them to the device and marks them
 * sent in g_transformState. The projection and camera screen setters both resend the combined
 * draw-area projection, so either change refreshes the same device transform.
 */
#include "graphics/batch/vertex_batch.h"
#include "graphics/camera/camera.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/screen/screen_state.h"
#include "graphics/transform/matrix_send.h"
#include "graphics/transform/transform.h"

namespace vorna {

TRANSFORMSTATE g_transformState;

namespace {

int UsesDirect3DDrawing() {
    return g_screenState.hardware != 0 ? 1 : 0;
}

void StoreMatrix(MAT4F* place, const MAT4F& matrix) {
    // Batched vertices are flushed first, so they are not drawn with the new matrix.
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
    SendWorldMatrix(matrix);
    g_transformState.worldSent = 1;
    return 0;
}

int SetViewMatrix(MAT4F matrix) {
    StoreMatrix(&g_drawState.view, matrix);
    if (UsesDirect3DDrawing() == 0) return 0;
    SendViewMatrix(matrix);
    g_transformState.viewSent = 1;
    return 0;
}

int SetProjectionMatrix(MAT4F matrix) {
    StoreProjectionMatrix(&matrix);
    if (UsesDirect3DDrawing() == 0) return 0;
    SendDrawAreaProjection();
    g_transformState.projectionSent = 1;
    return 0;
}

int SetViewportMatrix(MAT4F matrix) {
    StoreCameraScreenMatrix(&matrix);
    if (UsesDirect3DDrawing() == 0) return 0;
    SendDrawAreaProjection();
    g_transformState.viewportSent = 1;
    return 0;
}

}  // namespace vorna
