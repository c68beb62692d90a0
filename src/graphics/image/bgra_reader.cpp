// The engine's raw "BGRA" form: a 16-byte header, then rows of blue, green, red, alpha with 8 or 16
// bits a channel. 16-bit channels keep their high bytes.
#include <cstdint>

#include "graphics/image/image_readers.h"
#include "graphics/image/image_signature.h"
#include "graphics/image/image_stream.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// The header holds the signature, then the channel depth at offset 4, the width at 8 and the
// height at 12, all little-endian.
constexpr std::size_t kHeaderSize = 16;
constexpr std::uint32_t kDepth8 = 0x08080808;
constexpr std::uint32_t kDepth16 = 0x10101010;
constexpr int kChannels = 4;

// A 16-bit row of width pixels is width * 8 bytes. Only the odd bytes, the high halves of
// little-endian channels, are kept, so a width-2 row reads 16 bytes and writes 8.
bool ReadWideRows(STREAMSOURCE* source, std::uint8_t* pixels, int width, int height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kChannels * 2;
    auto* row = static_cast<std::uint8_t*>(AllocImageMemory(rowBytes));
    if (!row) return false;
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        ok = ReadExactly(source, row, rowBytes);
        std::uint8_t* out = pixels + static_cast<std::size_t>(y) * width * kChannels;
        for (std::size_t i = 0; ok && i < rowBytes / 2; ++i) out[i] = row[i * 2 + 1];
    }
    FreeTrackedMemory(row);
    return ok;
}

}  // namespace

int ReadBgraImage(STREAMSOURCE* source, PIXELIMAGE* image) {
    std::uint8_t header[kHeaderSize];
    if (!ReadExactly(source, header, sizeof(header)) || !IsBgraSignature(header, sizeof(header))) return -1;
    const std::uint32_t depth = Le32(header + 4);
    // Read as signed 32-bit values, so any size with the top bit set is negative and is rejected
    // below.
    const std::int64_t width = static_cast<std::int32_t>(Le32(header + 8));
    const std::int64_t height = static_cast<std::int32_t>(Le32(header + 12));
    if (depth != kDepth8 && depth != kDepth16) return -1;
    if (width <= 0 || height <= 0 || !IsImageSizeAllowed(width, height)) return -1;
    const std::int64_t bytes = width * height * kChannels;
    // Nothing is allocated for pixels the data cannot hold.
    if (BytesLeft(source) < (depth == kDepth8 ? bytes : bytes * 2)) return -1;
    auto* pixels = static_cast<std::uint8_t*>(AllocImageMemory(static_cast<std::size_t>(bytes)));
    if (!pixels) return -1;
    const bool ok = depth == kDepth8
                        ? ReadExactly(source, pixels, static_cast<std::size_t>(bytes))
                        : ReadWideRows(source, pixels, static_cast<int>(width), static_cast<int>(height));
    // A short read frees the pixels and leaves the image untouched.
    if (!ok) {
        FreeTrackedMemory(pixels);
        return -1;
    }
    MakeFormatARGB8(&image->format);
    image->width = static_cast<std::int32_t>(width);
    image->height = static_cast<std::int32_t>(height);
    // Rows are packed with no padding, so the pitch is exactly width * 4.
    image->pitch = static_cast<std::int32_t>(width * kChannels);
    image->pixels = pixels;
    return 0;
}

}  // namespace vorna
