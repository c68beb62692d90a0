// When no device can be made again, graphs whose storage was the lost device's textures move to software
// storage: each texture-backed source is replaced by a memory image of its size, shared as before by every
// graph that shared the source, so that handles stay valid and the restore can refill them.
#pragma once

namespace vorna {

// The number of graphs moved; a graph whose memory image cannot be made is deleted.
int MoveGraphsToSoftware();

}  // namespace vorna
