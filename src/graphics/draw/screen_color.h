// Screen pixel values from 8-bit channels and back, in the format of the screen in force.
#pragma once

#include <cstdint>

namespace vorna {

std::uint32_t MakeScreenColor(int red, int green, int blue);
// Any out-parameter may be null. 0.
int SplitScreenColor(std::uint32_t color, int* red, int* green, int* blue);

}  // namespace vorna
