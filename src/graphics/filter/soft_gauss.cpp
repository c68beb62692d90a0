// The software form of the Gaussian blur: a horizontal pass into a temporary image, then a vertical one,
// each tap weighing the mean of two neighbouring pixels on both sides, the row's (column's) end pixels
// standing in for those beyond it.
#include <cmath>
#include <cstring>
#include <vector>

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
    std::uint8_t* At(int i) const { return across ? PixelAt(*image, x + i, y) : PixelAt(*image, x, y + i); }
};

// The line with reach copies of its end pixels on both sides, so that the taps index it directly.
void PadLine(const LINE& line, int reach, std::vector<std::uint8_t>* padded) {
    padded->resize(static_cast<std::size_t>(line.length + 2 * reach) * kPixelBytes);
    for (int i = -reach; i < line.length + reach; ++i) {
        const int at = i < 0 ? 0 : i >= line.length ? line.length - 1 : i;
        CopyPixel(padded->data() + static_cast<std::size_t>(i + reach) * kPixelBytes, line.At(at));
    }
}

void BlurLine(const FIXEDKERNEL& kernel, const LINE& from, const LINE& to,
              std::vector<std::uint8_t>* padded) {
    const int reach = 2 * (kernel.count - 1);
    PadLine(from, reach, padded);
    for (int i = 0; i < from.length; ++i) {
        const std::uint8_t* centre = padded->data() + static_cast<std::size_t>(i + reach) * kPixelBytes;
        std::uint8_t* out = to.At(i);
        for (int c = 0; c < kPixelBytes; ++c) {
            int taps = 0;
            for (int k = 1; k < kernel.count; ++k) {
                const int near = (2 * k - 1) * kPixelBytes;
                const int far = 2 * k * kPixelBytes;
                taps += kernel.weights[k] *
                        (centre[c - near] + centre[c - far] + centre[c + near] + centre[c + far]);
            }
            out[c] = static_cast<std::uint8_t>((centre[c] * kernel.weights[0] + (taps >> 1)) >> 16);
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
    std::vector<std::uint8_t> padded;
    const int width = dest->width;
    const int height = dest->height;
    for (int y = 0; y < height; ++y) {
        BlurLine(kernel, LINE{&source, 0, y, width, true}, LINE{&across, 0, y, width, true}, &padded);
    }
    for (int x = 0; x < width; ++x) {
        BlurLine(kernel, LINE{&across, x, 0, height, false}, LINE{dest, x, 0, height, false}, &padded);
    }
    FreePixelImage(&across);
    return 0;
}

}  // namespace vorna
