// The parts of the converting pixel copy: one copy job with its resolved options, and the paths that
// carry it out. Only the converting copy itself includes this.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_format.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

struct PIXELCOPYJOB {
    std::uint8_t* dest;  // the rectangle's top-left pixel in each image
    int destPitch;
    const PIXELFORMAT* destFormat;
    const std::uint8_t* source;
    int sourcePitch;
    const PIXELFORMAT* sourceFormat;
    const std::uint8_t* alpha;  // null without an alpha image
    int alphaPitch;
    const PIXELFORMAT* alphaFormat;
    int width;
    int height;
    bool mirror;
    bool colorKeyToAlpha;  // as resolved
    bool alphaFromImage;
    bool clearColor;
    bool alphaFromRed;
    bool skipKeyColor;
    std::uint32_t keyColor;
    int ditherMode;
    bool remapPalette;  // as resolved: two palette images whose palettes differ
};

// The destination pixel of column x (counted in the source rectangle) of a row.
inline std::uint8_t* DestPixelOf(const PIXELCOPYJOB& job, std::uint8_t* row, int x) {
    const int column = job.mirror ? job.width - 1 - x : x;
    return row + static_cast<std::ptrdiff_t>(column) * job.destFormat->bytesPerPixel;
}

// The source rectangle (or the alpha image's) shares bytes with the destination rectangle, as when an
// image is copied onto itself.
bool InputsMeetDestination(const PIXELCOPYJOB& job);

// Copies of the inputs that share bytes with the destination, so that a path reading them pixel by pixel
// reads what was there before the copy began. They live as long as this object.
class DetachedInputs {
  public:
    DetachedInputs() = default;
    DetachedInputs(const DetachedInputs&) = delete;
    DetachedInputs& operator=(const DetachedInputs&) = delete;
    ~DetachedInputs();

    // Points the job's source and alpha image at copies where they share bytes with the destination;
    // false when memory runs out.
    bool Detach(PIXELCOPYJOB* job);

  private:
    PIXELIMAGE source_{};
    PIXELIMAGE alpha_{};
};

// Each returns true when it recognised the job and copied it.
bool CopyWithSpecialPair(const PIXELCOPYJOB& job);
bool CopyWithSpecialKeyPair(const PIXELCOPYJOB& job);
void CopyWithGeneralPath(const PIXELCOPYJOB& job);

}  // namespace vorna
