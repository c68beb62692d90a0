// The Gaussian blur's weights, shared by the software form and the shader constants: made again only when
// the kernel or the strength changes.
#pragma once

namespace vorna {

inline constexpr int kMaxGaussWeights = 16;

struct GAUSSWEIGHTS {
    int kernel;  // 8, 16 or 32 pixels
    int count;   // kernel / 2
    float strength;
    float values[kMaxGaussWeights];
};

// The kernel a width selects: 8 up to 8, 16 up to 16, else 32.
int GaussKernelSize(int width);
// The weights for a width and a strength x 100; null when the strength is too small to blur (the source
// is then copied).
const GAUSSWEIGHTS* GetGaussWeights(int width, int strengthPercent);

}  // namespace vorna
