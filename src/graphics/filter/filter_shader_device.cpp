/*
 * Holds the device table that the shader passes call through. When no table is installed, a table
 * of stubs stands in: it answers 0 to the queries and -1 to each operation.
 */
#include "graphics/filter/filter_shader_device.h"

namespace vorna {

namespace {

int NoShaders() {
    return 0;
}
int NoShader(const char*) {
    return -1;
}
int NeverValid(int) {
    return 0;
}
int NoPackShader(int) {
    return -1;
}
int NoConstants(const float (*)[kFilterRegisterWidth], int) {
    return -1;
}
int NoBinding(int) {
    return -1;
}
int NoTexture(int, int) {
    return -1;
}
void NoBindings() {}
int NoPass(const FILTERINFO*, int) {
    return -1;
}

// Positional, so the stubs follow the field order of FILTERSHADERDEVICE.
constexpr FILTERSHADERDEVICE kWithoutShaders{NoShaders, NoShader,  NoPackShader, NeverValid, NoConstants,
                                             NoBinding, NoTexture, NoBindings,   NoBindings, NoPass};

const FILTERSHADERDEVICE* g_filterShaderDevice = &kWithoutShaders;

}  // namespace

const FILTERSHADERDEVICE* GetFilterShaderDevice() {
    return g_filterShaderDevice;
}

void SetFilterShaderDevice(const FILTERSHADERDEVICE* device) {
    // Null restores the stub table, which keeps the pointer non-null for every call through it.
    g_filterShaderDevice = device != nullptr ? device : &kWithoutShaders;
}

int FilterShadersAvailable() {
    return g_filterShaderDevice->programmableShaders();
}

}  // namespace vorna
