/*
 * Registers this layer's input-method and joystick functions in the module registry under the
 * library and export names the engine looks up. A lookup of, for example, "winmm.dll" and
 * "joyGetDevCapsA" then finds JoyGetDevCaps. Each function is stored under the common
 * ModuleFunction type, so whoever fetches one must cast it back to its real signature before
 * calling it.
 */
#include "platform/input/module_functions.h"

#include "platform/input/input_method.h"
#include "platform/input/joystick_functions.h"
#include "platform/os/module.h"

namespace plat {

namespace {

struct Entry {
    const char* module;
    const char* name;
    ModuleFunction function;
};

// reinterpret_cast erases the signature; calling through ModuleFunction without casting back to
// the original type is undefined behaviour.
template <typename Function>
ModuleFunction AsModuleFunction(Function function) {
    return reinterpret_cast<ModuleFunction>(function);
}

}  // namespace

void RegisterInputModuleFunctions() {
    const Entry entries[] = {
        {"imm32.dll", "ImmGetContext", AsModuleFunction(&ImmGetContext)},
        {"imm32.dll", "ImmReleaseContext", AsModuleFunction(&ImmReleaseContext)},
        {"imm32.dll", "ImmGetOpenStatus", AsModuleFunction(&ImmGetOpenStatus)},
        {"imm32.dll", "ImmSetOpenStatus", AsModuleFunction(&ImmSetOpenStatus)},
        {"imm32.dll", "ImmGetConversionStatus", AsModuleFunction(&ImmGetConversionStatus)},
        {"imm32.dll", "ImmNotifyIME", AsModuleFunction(&ImmNotifyIME)},
        {"imm32.dll", "ImmGetCandidateListA", AsModuleFunction(&ImmGetCandidateListA)},
        {"imm32.dll", "ImmGetCompositionStringA", AsModuleFunction(&ImmGetCompositionStringA)},
        {"imm32.dll", "ImmSetCompositionStringA", AsModuleFunction(&ImmSetCompositionStringA)},
        {"user32.dll", "WINNLSEnableIME", AsModuleFunction(&WINNLSEnableIME)},
        {"winmm.dll", "joyGetDevCapsA", AsModuleFunction(&JoyGetDevCaps)},
    };
    // Each entry is handed to RegisterModuleFunction in table order.
    for (const Entry& entry : entries) RegisterModuleFunction(entry.module, entry.name, entry.function);
}

}  // namespace plat
