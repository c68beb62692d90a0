// Whether the adapters made from now on report programmable shaders (vertex and pixel shader model 2.0).
// On by default; a test turns it off to run the engine on its fixed-function path over the same device.
#pragma once

namespace plat {

void SetProgrammableShadersOffered(bool offered);
bool ProgrammableShadersOffered();

}  // namespace plat
