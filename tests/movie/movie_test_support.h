// Shared by the movie tests: the colour each fixture frame should show after the engine's conversion,
// which frame a shown pixel belongs to, and a memory stream over a fixture file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/file/stream.h"
#include "movie/convert/yuv_tables.h"
#include "softrender/pixel/pixel_image.h"
#include "support/theora_writer.h"

namespace vorna::test {

inline constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

// The X8R8G8B8 pixel the Theora road makes of one flat colour.
inline std::uint32_t ConvertedColor(const YuvColor& color) {
    BuildYuvToRgbTables();
    const std::uint8_t luma[4] = {color.y, color.y, color.y, color.y};
    YUVPLANES planes{luma, &color.u, &color.v, 2, 1, 0, 0, 2, 2, 1, 1};
    PIXELIMAGE image{};
    CreatePixelImageXRGB8(2, 2, &image);
    ConvertYuvPlanesToXrgb(planes, &image);
    const std::uint32_t pixel = *static_cast<std::uint32_t*>(image.pixels);
    FreePixelImage(&image);
    return pixel;
}

inline int ColorDistance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8)
        sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return sum;
}

// The fixture frame (of frames 0 .. count - 1, and the lower halves' colours after them) whose colour the
// pixel is nearest to.
inline int FrameOfPixel(std::uint32_t pixel, int count) {
    int best = -1;
    int bestDistance = 1 << 30;
    for (int frame = 0; frame < count + kLowerHalfShift + count; ++frame) {
        if (frame >= count && frame < kLowerHalfShift) continue;
        const int distance =
            ColorDistance(pixel & kRgbMask, ConvertedColor(FlatFrameColor(frame)) & kRgbMask);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = frame;
        }
    }
    return best;
}

inline std::uint32_t ImagePixel(const PIXELIMAGE& image, int x, int y) {
    return static_cast<const std::uint32_t*>(image.pixels)[static_cast<std::size_t>(y) * image.pitch / 4 + x];
}

// A stream over bytes that the test keeps alive.
class MemoryFile {
  public:
    explicit MemoryFile(const std::vector<std::uint8_t>& bytes)
        : stream_(OpenMemoryStream(bytes.data(), static_cast<std::int32_t>(bytes.size()))) {}
    ~MemoryFile() { CloseMemoryStream(stream_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    const STREAMOPS* ops() const { return GetMemoryStreamOps(); }
    STREAMVALUE stream() const { return stream_; }

  private:
    STREAMVALUE stream_;
};

}  // namespace vorna::test
