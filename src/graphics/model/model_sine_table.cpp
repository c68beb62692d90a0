#include "graphics/model/model_sine_table.h"

#include <cmath>

namespace vorna {

namespace {

// Single precision on purpose: the table matches what the model data was authored against.
constexpr float kPi = 3.1415927f;

}  // namespace

float g_modelSineTable[kModelSineTableSize];

void BuildModelSineTable() {
    for (int i = 0; i < kModelSineTableSize; ++i)
        g_modelSineTable[i] = std::sin(static_cast<float>(i) * 2.0f * kPi / kModelSineTableSize);
}

}  // namespace vorna
