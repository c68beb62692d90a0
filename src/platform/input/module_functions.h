// The entry points of this layer that the engine binds by library and name: the input-method functions
// ("imm32.dll"), the window's input-method switch ("user32.dll") and the joystick capabilities
// ("winmm.dll"). They must be registered before the engine binds its optional libraries.
#pragma once

namespace plat {

// Adds them to the module registry; a later call changes nothing.
void RegisterInputModuleFunctions();

}  // namespace plat
