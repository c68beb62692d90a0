// The engine layer fills the core's hook table, through which the pump, the window procedure and the
// window sizing reach the subsystems above the core.
#pragma once

namespace vorna {

void InstallSubsystemHooks();

}  // namespace vorna
