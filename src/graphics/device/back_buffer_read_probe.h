// A probe run while the device is set up: which way of reading the back buffer is faster on this device,
// a direct lock or a copy through a render target into system memory. The answer sets the
// back-buffer-lock flag the screen read-back uses.
#pragma once

namespace vorna {

// Three timed passes over the largest power-of-two square (at most 256) that fits the screen. Returns 0.
int RunBackBufferReadProbe();

}  // namespace vorna
