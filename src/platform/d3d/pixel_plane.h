// Pixels held in memory: the storage of system-memory resources, of the fake device's resources and of
// the lockable copies of the OpenGL ones, with the copies, fills and stretches done on the processor.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d/d3d_constants.h"
#include "platform/d3d/format_table.h"
#include "platform/window/messages.h"

namespace plat {

class PixelPlane {
  public:
    PixelPlane() = default;
    PixelPlane(int width, int height, const FormatInfo& format);

    bool Empty() const { return format_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Rows are rounded up to 4 bytes.
    int Pitch() const { return pitch_; }
    const FormatInfo& Format() const { return *format_; }
    std::uint8_t* Row(int y) {
        return bytes_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch_);
    }
    const std::uint8_t* Row(int y) const {
        return bytes_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch_);
    }
    std::uint8_t* Pixel(int x, int y) { return Row(y) + x * format_->bytesPerPixel; }
    const std::uint8_t* Pixel(int x, int y) const { return Row(y) + x * format_->bytesPerPixel; }
    Rect Bounds() const { return Rect{0, 0, width_, height_}; }

  private:
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    const FormatInfo* format_ = nullptr;
    std::vector<std::uint8_t> bytes_;
};

int RowPitch(int width, const FormatInfo& format);

// True when the rectangle is not empty and lies within the size.
bool IsRectInside(const Rect& rect, int width, int height);
Rect Intersect(const Rect& a, const Rect& b);
bool IsEmpty(const Rect& rect);

// Same-format copy of the source rectangle to the destination point; both must fit.
void CopyPlaneRect(const PixelPlane& source, const Rect& sourceRect, PixelPlane& destination, Point at);
void FillPlaneRect(PixelPlane& plane, const Rect& rect, D3DCOLOR color);
// Nearest-texel stretch with format conversion.
void StretchPlaneRect(const PixelPlane& source, const Rect& sourceRect, PixelPlane& destination,
                      const Rect& destinationRect);

}  // namespace plat
