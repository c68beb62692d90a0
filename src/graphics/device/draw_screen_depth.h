// The depth-stencil surface that goes with the current draw screen: the depth graph's when it covers the
// screen, else the screen graph's own, else the main depth buffer when it is large enough. While drawing goes
// to the mask screen, the main depth buffer.
#pragma once

namespace vorna {

// Sets the depth-stencil surface for the current draw screen; nothing without a device. Returns 0.
int SelectDepthStencilSurface();

}  // namespace vorna
