// The sine of a 16-bit angle, looked up by the model code instead of computed per vertex.
#pragma once

namespace vorna {

inline constexpr int kModelSineTableSize = 65536;

extern float g_modelSineTable[kModelSineTableSize];

void BuildModelSineTable();

}  // namespace vorna
