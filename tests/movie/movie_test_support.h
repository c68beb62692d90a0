// Shared by the movie tests: the colour each fixture frame should show after the engine's conversion,
// which frame a shown pixel belongs to, and a memory stream over a fixture file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/file/stream.h"
#include "core_archive/archive_fixture.h"
#include "movie/convert/sample_converters.h"
#include "movie/convert/yuv_tables.h"
#include "softrender/pixel/pixel_image.h"
#include "support/media_writer.h"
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

// The fixture frame (of frames 0 .. count - 1, and the lower halves' colours after them) whose colour,
// converted as the road that showed it converts, the pixel is nearest to.
inline int FrameOfPixel(std::uint32_t pixel, int count, std::uint32_t (*convert)(const YuvColor&) = nullptr) {
    int best = -1;
    int bestDistance = 1 << 30;
    for (int frame = 0; frame < kLowerHalfShift + count; ++frame) {
        if (frame >= count && frame < kLowerHalfShift) continue;
        const std::uint32_t expected = (convert != nullptr ? convert : ConvertedColor)(FlatFrameColor(frame));
        const int distance = ColorDistance(pixel & kRgbMask, expected & kRgbMask);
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

// The X8R8G8B8 pixel the media-graph renderer makes of one flat colour (full range).
inline std::uint32_t FullRangeColor(const YuvColor& color) {
    const std::uint8_t sample[6] = {color.y, color.y, color.y, color.y, color.v, color.u};
    PIXELIMAGE image{};
    CreatePixelImageXRGB8(2, 2, &image);
    ConvertYV12ToPixelImage(sample, 2, 2, &image);
    const std::uint32_t pixel = *static_cast<std::uint32_t*>(image.pixels);
    FreePixelImage(&image);
    return pixel;
}

// An uncompressed YUV4MPEG2 movie (which the media libraries read, and the Theora player refuses) of
// flat frames in the fixture colours, tagged full range (which the renderer's own conversion shows) unless
// asked for "LIMITED" (video range).
inline std::vector<std::uint8_t> MakeY4mMovie(int width, int height, int frames, int fps,
                                              const std::string& range = "FULL") {
    std::string text = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" +
                       std::to_string(fps) + ":1 Ip A1:1 C420jpeg XCOLORRANGE=" + range + "\n";
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const std::size_t lumaBytes = static_cast<std::size_t>(width) * height;
    const std::size_t chromaBytes = static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2);
    for (int frame = 0; frame < frames; ++frame) {
        const YuvColor c = FlatFrameColor(frame);
        for (const char ch : std::string("FRAME\n")) bytes.push_back(static_cast<std::uint8_t>(ch));
        bytes.insert(bytes.end(), lumaBytes, c.y);
        bytes.insert(bytes.end(), chromaBytes, c.u);
        bytes.insert(bytes.end(), chromaBytes, c.v);
    }
    return bytes;
}

// A WebM of one 16 x 16 VP8 key frame whose frame header declares width x height (each below 16384)
// instead: a decoder would make a picture of that size out of a few hundred bytes.
inline std::vector<std::uint8_t> MakeVp8DeclaringSize(int width, int height) {
    MediaClipRecipe recipe;
    recipe.encoder = "libvpx";
    recipe.container = "webm";
    recipe.width = 16;
    recipe.height = 16;
    recipe.frames = 1;
    const std::string path = "declared_size.webm";
    if (!WriteMediaClip(path, recipe)) return {};
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The key frame's start code is followed by the 14-bit width and height, little-endian.
    constexpr std::uint8_t kStartCode[] = {0x9D, 0x01, 0x2A};
    const auto code = std::search(bytes.begin(), bytes.end(), std::begin(kStartCode), std::end(kStartCode));
    if (bytes.end() - code < 7) return {};
    const auto at = static_cast<std::size_t>(code - bytes.begin()) + sizeof(kStartCode);
    bytes[at] = static_cast<std::uint8_t>(width);
    bytes[at + 1] = static_cast<std::uint8_t>(width >> 8);
    bytes[at + 2] = static_cast<std::uint8_t>(height);
    bytes[at + 3] = static_cast<std::uint8_t>(height >> 8);
    return bytes;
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
