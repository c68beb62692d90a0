/*
 * Computes one half of a symmetric, normalised Gaussian kernel and keeps it in a single shared
 * table, rebuilt only when the kernel size or the strength changes.
 */
#include "graphics/filter/gauss_weights.h"

#include <cmath>

namespace vorna {

namespace {

constexpr float kMinStrength = 1e-7f;
// A strength that moved less than this keeps the weights it has.
constexpr float kStrengthTolerance = 0.0002f;
constexpr float kPercent = 100.0f;

// Kernel 0 at start forces the first call to build the weights.
GAUSSWEIGHTS g_weights{};

void MakeWeights(int kernel, float strength) {
    g_weights.kernel = kernel;
    g_weights.count = kernel / 2;
    g_weights.strength = strength;
    float sides = 0.0f;
    for (int i = 0; i < g_weights.count; ++i) {
        // The strength serves as the variance: weight i = exp(-i^2 / (2 x strength)). Index 0 is
        // the centre, and every other entry stands for both sides.
        g_weights.values[i] = std::exp(-0.5f * static_cast<float>(i * i) / strength);
        if (i > 0) sides += g_weights.values[i];
    }
    // Dividing by the centre plus both sides makes the full kernel sum to 1.
    const float total = g_weights.values[0] + 2.0f * sides;
    for (int i = 0; i < g_weights.count; ++i) g_weights.values[i] /= total;
}

}  // namespace

int GaussKernelSize(int width) {
    if (width <= 8) return 8;
    if (width <= 16) return 16;
    return 32;
}

const GAUSSWEIGHTS* GetGaussWeights(int width, int strengthPercent) {
    // A strength of 150 becomes 1.5; 0 or any negative value returns null.
    const float strength = static_cast<float>(strengthPercent) / kPercent;
    if (strength < kMinStrength) return nullptr;
    const int kernel = GaussKernelSize(width);
    if (kernel != g_weights.kernel || std::fabs(strength - g_weights.strength) > kStrengthTolerance) {
        MakeWeights(kernel, strength);
    }
    return &g_weights;
}

}  // namespace vorna
