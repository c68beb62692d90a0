// The Direct3D back ends of boxes: a filled box clipped to the draw area, and a one-pixel outline made of
// four rectangles that never cover a pixel twice. Colours are pixel values of the screen format, tinted
// by the draw-bright colour and carrying the blend parameter as alpha.
#pragma once

#include <cstdint>

namespace vorna {

// 0 (also for a box wholly outside the draw area); -1 without a device.
int FillBoxOnDevice(int x1, int y1, int x2, int y2, std::uint32_t color);
// 0; -1 without a device. The corners are not clipped; x2 and y2 are exclusive.
int FrameBoxOnDevice(int x1, int y1, int x2, int y2, std::uint32_t color);

}  // namespace vorna
