// Numeric wrappers with fixed behaviour: every real-to-integer conversion in the engine goes through the
// Truncate functions, which truncate toward zero whatever rounding mode the floating-point unit is in.
#pragma once

namespace vorna {

void ComputeSinCosF(float angle, float* sine, float* cosine);
float ComputePowerF(float x, float y);
float ComputeExpF(float x);
double ComputeLog10(double x);
float ComputeSquareRootF(float x);
// The magnitude; the most negative int, which has none, comes back unchanged.
int GetAbsoluteInt(int value);
float GetAbsoluteFloat(float value);

// A value that is not a number or lies outside the int range gives the most negative int, as the
// processor's own truncating conversion does.
int TruncateFloatToInt(float value);
int TruncateDoubleToInt(double value);
void TruncateFloat4ToInt4(const float values[4], int results[4]);

}  // namespace vorna
