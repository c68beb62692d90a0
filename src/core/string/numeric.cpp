#include "core/string/numeric.h"

#include <climits>
#include <cmath>

namespace vorna {

namespace {

// The int the processor's truncating conversion gives for a value it cannot represent.
constexpr int kIntegerIndefinite = INT_MIN;

// Exclusive bounds: every value strictly between them truncates to an int.
constexpr double kBelowIntRange = static_cast<double>(INT_MIN) - 1.0;
constexpr double kAboveIntRange = static_cast<double>(INT_MAX) + 1.0;

}  // namespace

void ComputeSinCosF(float angle, float* sine, float* cosine) {
    ::sincosf(angle, sine, cosine);
}

float ComputePowerF(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

float ComputeExpF(float x) {
    return static_cast<float>(std::exp(static_cast<double>(x)));
}

double ComputeLog10(double x) {
    return std::log10(x);
}

float ComputeSquareRootF(float x) {
    return std::sqrt(x);
}

int GetAbsoluteInt(int value) {
    return value < 0 ? static_cast<int>(0u - static_cast<unsigned int>(value)) : value;
}

float GetAbsoluteFloat(float value) {
    return std::fabs(value);
}

// A C++ conversion from a real to an integer always truncates toward zero, independent of the rounding
// mode in force; only values it cannot represent need handling.
int TruncateDoubleToInt(double value) {
    if (!(value > kBelowIntRange && value < kAboveIntRange)) return kIntegerIndefinite;
    return static_cast<int>(value);
}

int TruncateFloatToInt(float value) {
    return TruncateDoubleToInt(static_cast<double>(value));
}

void TruncateFloat4ToInt4(const float values[4], int results[4]) {
    for (int i = 0; i < 4; ++i) results[i] = TruncateFloatToInt(values[i]);
}

}  // namespace vorna
