// The software form of the down-scale filter: each destination pixel is the mean of a factor x factor
// block of source pixels, every channel alike.
#include <bit>

#include "graphics/filter/soft_forms.h"
#include "graphics/filter/soft_pixels.h"

namespace vorna {

void SoftDownScale(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest) {
    const int factor = params.downScale;
    // The block holds factor^2 pixels, a power of two: the mean is a shift.
    const int shift = 2 * std::countr_zero(static_cast<unsigned>(factor));
    for (int y = 0; y < dest->height; ++y) {
        for (int x = 0; x < dest->width; ++x) {
            int sums[kPixelBytes] = {};
            for (int by = 0; by < factor; ++by) {
                for (int bx = 0; bx < factor; ++bx) {
                    const std::uint8_t* from = PixelAt(source, x * factor + bx, y * factor + by);
                    for (int c = 0; c < kPixelBytes; ++c) sums[c] += from[c];
                }
            }
            std::uint8_t* to = PixelAt(*dest, x, y);
            for (int c = 0; c < kPixelBytes; ++c) to[c] = static_cast<std::uint8_t>(sums[c] >> shift);
        }
    }
}

}  // namespace vorna
