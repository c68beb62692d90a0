#include "graphics/filter/filter_device_table.h"

#include <cstdint>

#include "graphics/blend/blend_commit.h"
#include "graphics/draw/user_shader_bindings.h"
#include "graphics/filter/filter_shader_device.h"
#include "graphics/filter/filter_shader_pass.h"
#include "graphics/renderstate/render_state_cache.h"
#include "graphics/shader/shader_constant_set.h"
#include "graphics/shader/shader_handles.h"

namespace vorna {

namespace {

// The pass binds the source to slot 0 and a blend graph, map or table to slot 1.
constexpr int kPassTextureSlots = 2;
constexpr int kFilterConstantSlot = 1;
constexpr std::uint32_t kDrawingConstantSlots = 1;

USERSHADERSET g_savedBindings;

int ProgrammableShaders() {
    return g_renderCache.programmableShaders;
}

int CreateArchivePixelShader(const char* fileName) {
    return CreateShaderFromArchive(fileName, 0);
}

int IsPixelShaderValid(int shader) {
    return GetShaderEntry(shader, 0) != nullptr ? 1 : 0;
}

int SetFilterConstants(const float (*registers)[kFilterRegisterWidth], int count) {
    return SetShaderConstants(&g_shaderConstants, SHADERCONST_PIXEL_FLOAT, kFilterConstantSlot, 0, registers,
                              count, 1);
}

void SaveBindings() {
    SaveUserShaderBindings(&g_savedBindings, kPassTextureSlots);
}

// The pass's shader leaves the device and the filters' constant slot goes off again with the bindings,
// so that whatever draws next finds the device as before the filter.
void RestoreBindings() {
    RemoveShaders();
    ApplyUserShaderBindings(&g_savedBindings);
    SelectShaderConstantSlots(&g_shaderConstants, kDrawingConstantSlots);
}

// The pass draws pre-transformed vertices: only the pixel shader is the user's.
int ApplyPassPixelShader() {
    return ApplyPixelShaderHandle(g_userShaderBindings.pixelShader);
}

int DrawPass(const FILTERINFO* info, int divisor) {
    return RunFilterShaderPass(*info, divisor, ApplyPassPixelShader);
}

constexpr FILTERSHADERDEVICE kDeviceTable{ProgrammableShaders,
                                          CreateArchivePixelShader,
                                          CreateShaderFromRgbaMixPack,
                                          IsPixelShaderValid,
                                          SetFilterConstants,
                                          BindUserPixelShader,
                                          BindUserShaderTexture,
                                          SaveBindings,
                                          RestoreBindings,
                                          DrawPass};

}  // namespace

void InstallDeviceFilterTable() {
    SetFilterShaderDevice(&kDeviceTable);
}

void RemoveDeviceFilterTable() {
    SetFilterShaderDevice(nullptr);
}

}  // namespace vorna
