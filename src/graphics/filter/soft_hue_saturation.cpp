// The software form of the hue, saturation and brightness filter. Hue runs in 1/256 of a sixth of the
// circle (0..1535); brightness is applied first, then the pixel is taken apart into hue, saturation and
// lightness, changed, and rebuilt from the pure colour of its hue.
#include <algorithm>

#include "graphics/filter/soft_forms.h"
#include "graphics/filter/soft_pixels.h"

namespace vorna {

namespace {

constexpr int kHueCircle = 1536;
constexpr int kHueSixth = 256;
constexpr int kUnit = 256;
constexpr double kParamScale = 255.0;
constexpr double kDegrees = 360.0;
// Raising the saturation reaches five times the effect of lowering it.
constexpr double kSaturationBoost = 5.0;

struct HSBSHIFT {
    int hue;         // H
    int saturation;  // S' (0..1536)
    int bright;      // V' (-256..256)
    bool hueLock;
};

HSBSHIFT MakeShift(const FILTERPARAMS& params) {
    HSBSHIFT shift{};
    shift.hueLock = params.hsbMode == 1;
    const double h = shift.hueLock ? std::clamp(params.hsbHue / kDegrees, 0.0, 1.0)
                                   : std::clamp(params.hsbHue / kDegrees, -0.5, 0.5);
    shift.hue = static_cast<int>(6.0 * h * kHueSixth);
    if (shift.hueLock && shift.hue >= kHueCircle) shift.hue -= kHueCircle;
    double s = std::clamp(params.hsbSaturation / kParamScale, -1.0, 1.0);
    if (s > 0) s *= kSaturationBoost;
    shift.saturation = static_cast<int>(s * kUnit) + kUnit;
    shift.bright = static_cast<int>(std::clamp(params.hsbBright / kParamScale, -1.0, 1.0) * kUnit);
    return shift;
}

int Brighten(int c, int bright) {
    if (bright < 1) return c * (bright + kUnit) >> 8;
    return c + ((255 - c) * bright >> 8);
}

int HueOf(int red, int green, int blue, int mx, int mn) {
    if (mx == mn) return 0;
    const int range = mx - mn;
    const int b = (mx - blue) * kUnit / range;
    const int g = (mx - green) * kUnit / range;
    const int r = (mx - red) * kUnit / range;
    int hue = 0;
    if (red == mx) {
        hue = b - g;
    } else if (green == mx) {
        hue = r - b + 2 * kHueSixth;
    } else {
        hue = g - r + 4 * kHueSixth;
    }
    return hue < 0 ? hue + kHueCircle : hue;
}

// The pure colour of a hue as red, green, blue.
void PureColor(int hue, int rgb[3]) {
    const int f = hue & 255;
    static constexpr int kRising = -1;
    static constexpr int kFalling = -2;
    // Per sixth: red, green, blue as 255, 0, or the rising or falling fraction.
    static constexpr int kSixths[6][3] = {{255, kRising, 0},  {kFalling, 255, 0}, {0, 255, kRising},
                                          {0, kFalling, 255}, {kRising, 0, 255},  {255, 0, kFalling}};
    for (int c = 0; c < 3; ++c) {
        const int v = kSixths[hue / kHueSixth][c];
        rgb[c] = v == kRising ? f : v == kFalling ? 255 - f : v;
    }
}

void ShiftPixel(const HSBSHIFT& shift, const std::uint8_t* from, std::uint8_t* to) {
    const int red = Brighten(from[kRed], shift.bright);
    const int green = Brighten(from[kGreen], shift.bright);
    const int blue = Brighten(from[kBlue], shift.bright);
    const int mx = std::max({red, green, blue});
    const int mn = std::min({red, green, blue});
    const int l2 = mx + mn;
    const int lightness = l2 >> 1;
    const int sat = mx == mn ? 0 : (mx - mn) * kUnit / (l2 <= 257 ? l2 : 512 - l2);
    int hue = shift.hue;
    if (!shift.hueLock) {
        hue += HueOf(red, green, blue, mx, mn);
        if (hue >= kHueCircle) hue -= kHueCircle;
        if (hue < 0) hue += kHueCircle;
    }
    const int newSat = std::min(shift.saturation * sat >> 8, kUnit);
    int rgb[3];
    PureColor(hue, rgb);
    for (int& c : rgb) {
        c += (128 - c) * (kUnit - newSat) >> 8;
        c = lightness > 128 ? c + ((255 - c) * (lightness - 128) * 2 >> 8) : c * lightness >> 7;
    }
    to[kRed] = static_cast<std::uint8_t>(rgb[0]);
    to[kGreen] = static_cast<std::uint8_t>(rgb[1]);
    to[kBlue] = static_cast<std::uint8_t>(rgb[2]);
    to[kAlpha] = from[kAlpha];
}

}  // namespace

void SoftHueSaturation(const FILTERPARAMS& params, const PIXELIMAGE& source, PIXELIMAGE* dest) {
    const HSBSHIFT shift = MakeShift(params);
    ForEachPixel(source, *dest,
                 [&](const std::uint8_t* from, std::uint8_t* to) { ShiftPixel(shift, from, to); });
}

}  // namespace vorna
