#include "softrender/solid_color.h"

#include "softrender/memimg/soft_draw_state.h"

namespace vorna {

std::uint32_t PrepareSolidColor(int format, std::uint32_t color, std::uint32_t brightColor) {
    // A 16-bit colour with bits above the pixel would spill into the neighbouring pixel of a paired store
    // and into red when channels are taken apart.
    if (format == MEMIMG_RGB565) color &= rgb565::kWhite;
    if (!IsBrightOn(brightColor)) return color;
    const std::uint32_t kBlue = brightColor & 0xFF;
    const std::uint32_t kGreen = brightColor >> 8 & 0xFF;
    const std::uint32_t kRed = brightColor >> 16 & 0xFF;
    if (format == MEMIMG_XRGB8888) {
        return (color & xrgb::kFourthByteMask) |
               xrgb::PackChannels(xrgb::Channel(color, 0) * kBlue >> 8, xrgb::Channel(color, 1) * kGreen >> 8,
                                  xrgb::Channel(color, 2) * kRed >> 8);
    }
    return rgb565::Pack(rgb565::Red(color) * kRed >> 8, rgb565::Green(color) * kGreen >> 8,
                        rgb565::Blue(color) * kBlue >> 8);
}

}  // namespace vorna
