// The software form of the Gaussian blur: a horizontal pass into a temporary image, then a vertical one,
// each tap weighing the mean of two neighbouring pixels on both sides, the row's (column's) end pixels
// standing in for those beyond it.
#include <cmath>
#include <cstring>

#include "graphics/filter/gauss_weights.h"
#include "graphics/filter/soft_forms.h"
#include "graphics/filter/soft_pixels.h"

namespace vorna {

namespace {

constexpr double kFixedOne = 65536.0;

struct FIXEDKERNEL {
    int count;
    int weights[kMaxGaussWeights];
};

FIXEDKERNEL MakeFixedKernel(const GAUSSWEIGHTS& weights) {
    FIXEDKERNEL kernel{weights.count, {}};
    for (int i = 0; i < kernel.count; ++i)
        kernel.weights[i] = static_cast<int>(weights.values[i] * kFixedOne);
    return kernel;
}

// One line of pixels: the image's row y (step across) or column x (step down).
struct LINE {
    const PIXELIMAGE* image;
    int x, y;
    int length;
    bool across;
    const std::uint8_t* At(int i) const {
        const int at = i < 0 ? 0 : i >= length ? length - 1 : i;
        return across ? PixelAt(*image, x + at, y) : PixelAt(*image, x, y + at);
    }
};

void BlurLine(const FIXEDKERNEL& kernel, const LINE& from, const PIXELIMAGE& to, int startX, int startY) {
    for (int i = 0; i < from.length; ++i) {
        std::uint8_t* out = from.across ? PixelAt(to, startX + i, startY) : PixelAt(to, startX, startY + i);
        for (int c = 0; c < kPixelBytes; ++c) {
            int taps = 0;
            for (int k = 1; k < kernel.count; ++k) {
                const int near = 2 * k - 1;
                const int far = 2 * k;
                taps += kernel.weights[k] * (from.At(i - near)[c] + from.At(i - far)[c] +
                                             from.At(i + near)[c] + from.At(i + far)[c]);
            }
            out[c] = static_cast<std::uint8_t>((from.At(i)[c] * kernel.weights[0] + (taps >> 1)) >> 16);
        }
    }
}

void CopyImage(const PIXELIMAGE& source, PIXELIMAGE* dest) {
    for (int y = 0; y < dest->height; ++y) {
        std::memcpy(PixelAt(*dest, 0, y), PixelAt(source, 0, y),
                    static_cast<std::size_t>(dest->width) * kPixelBytes);
    }
}

}  // namespace

int SoftGaussianBlur(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest) {
    const GAUSSWEIGHTS* weights = GetGaussWeights(params.gaussWidth, params.gaussStrength);
    if (weights == nullptr) {
        CopyImage(source, dest);
        return 0;
    }
    const FIXEDKERNEL kernel = MakeFixedKernel(*weights);
    PIXELIMAGE across{};
    if (CreatePixelImageARGB8(dest->width, dest->height, &across) != 0) return -1;
    for (int y = 0; y < dest->height; ++y)
        BlurLine(kernel, LINE{&source, 0, y, dest->width, true}, across, 0, y);
    for (int x = 0; x < dest->width; ++x)
        BlurLine(kernel, LINE{&across, x, 0, dest->height, false}, *dest, x, 0);
    FreePixelImage(&across);
    return 0;
}

}  // namespace vorna
