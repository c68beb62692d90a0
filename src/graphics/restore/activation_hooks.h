// What the graphics system does when the window loses or regains the activation: the device is given up
// in full screen and made again on return; a windowed device that was lost meanwhile is made again too.
#pragma once

namespace vorna {

// The graphics start-up installs the hooks, its shut-down removes them.
void InstallGraphicsActivationHooks();
void RemoveGraphicsActivationHooks();

}  // namespace vorna
