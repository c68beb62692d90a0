// Giving models their textures again after the device lost them.
#pragma once

namespace vorna {

// 0, or -1 when the tables are not set up (drawing without Direct3D).
int RestoreModelTextures();

}  // namespace vorna
