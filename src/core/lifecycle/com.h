// The component runtime the engine's devices are made through, started once per engine run.
#pragma once

namespace vorna {

// -1 when already started or when the runtime refuses; the start-up goes on either way.
int StartUpCom();
// -1 when not started.
int ShutDownCom();

}  // namespace vorna
