// Two small device-state setters of the model drawing: lighting on or off, and texture-coordinate set n
// for every stage n. Both go through the render-state cache and send only what changed (or everything
// while the cache's forced re-send is on).
#pragma once

namespace vorna {

// 0 without a device; -1 when the device refuses the state.
int SwitchDeviceLighting(int flag);
int ResetTexCoordIndices();

}  // namespace vorna
