// What the shader passes need from the device: programmable pixel shaders, shaders made from the embedded
// archive by file name, pixel-shader constants, the user-shader bindings and one full-rectangle draw. A
// device with programmable shaders installs its table (filter_device_table.h) when it starts; without it
// the default table reports no programmable shaders, and every filter and blend runs its software pass.
#pragma once

#include "graphics/filter/filter_info.h"

namespace vorna {

inline constexpr int kFilterRegisterWidth = 4;

struct FILTERSHADERDEVICE {
    // 1 while the device runs programmable pixel shaders.
    int (*programmableShaders)();
    // A pixel-shader handle made from the archive entry, or -1.
    int (*createPixelShader)(const char* fileName);
    // A pixel-shader handle made from the channel-mix pack's entry (0..255), or -1.
    int (*createMixPackShader)(int index);
    // 1 while the handle names a loaded shader.
    int (*isShaderValid)(int shader);
    // Pixel float registers from 0 in the filters' constant slot; 0 or -1.
    int (*setPixelConstants)(const float (*registers)[kFilterRegisterWidth], int count);
    // The user pixel shader (0 none) and user texture slots 0 and 1 (graph, -1 none); 0 or -1.
    int (*bindPixelShader)(int shader);
    int (*bindTexture)(int slot, int graph);
    // Saves, and puts back, the user-shader bindings around a pass.
    void (*saveBindings)();
    void (*restoreBindings)();
    // One quad from the pass source's rectangle into the pass destination at the destination position,
    // result size divided by divisor; 0 or -1.
    int (*drawPass)(const FILTERINFO* info, int divisor);
};

// The table in force; never null.
const FILTERSHADERDEVICE* GetFilterShaderDevice();
// device null puts the default (no programmable shaders) back.
void SetFilterShaderDevice(const FILTERSHADERDEVICE* device);
// 1 while the filters run as shader passes.
int FilterShadersAvailable();

}  // namespace vorna
