// DirectDraw surfaces: DXT1 to DXT5 blocks, formats named by a D3DFORMAT number, and RGB layouts given
// by masks. Only the first surface and its mip-map chain are read.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/log/log.h"
#include "graphics/image/image_readers.h"
#include "graphics/image/image_signature.h"
#include "graphics/image/image_stream.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// The header that follows the 4-byte magic; the field offsets below are counted from its start.
constexpr std::size_t kHeaderSize = 124;
constexpr std::size_t kFlagsField = 4;
constexpr std::size_t kHeightField = 8;
constexpr std::size_t kWidthField = 12;
constexpr std::size_t kPitchField = 16;
constexpr std::size_t kMipCountField = 24;
constexpr std::size_t kPixelFlagsField = 76;
constexpr std::size_t kFourCcField = 80;
constexpr std::size_t kRgbBitsField = 84;
constexpr std::size_t kRedMaskField = 88;
constexpr std::size_t kCapsField = 104;

constexpr std::uint32_t kFlagPitch = 0x8;
constexpr std::uint32_t kFlagMipCount = 0x20000;
constexpr std::uint32_t kPixelFlagFourCc = 0x4;
constexpr std::uint32_t kPixelFlagRgb = 0x40;
constexpr std::uint32_t kCapsComplex = 0x8;
constexpr std::uint32_t kCapsMipMap = 0x400000;

// The channel masks of a format named by number in the FourCC field; bits is the size of one
// pixel.
struct D3DFORMATLAYOUT {
    std::uint32_t code;
    int bits;
    std::uint32_t red, green, blue, alpha;
};

// Searched linearly by code. A FourCC missing from this table is read only if it names a DXT kind.
constexpr D3DFORMATLAYOUT kLayouts[] = {
    {20, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {21, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {22, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {23, 16, 0xF800, 0x07E0, 0x001F, 0},
    {24, 16, 0x7C00, 0x03E0, 0x001F, 0},
    {25, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {26, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {27, 8, 0xE0, 0x1C, 0x03, 0},
    {29, 16, 0xE0, 0x1C, 0x03, 0xFF00},
    {30, 16, 0x0F00, 0x00F0, 0x000F, 0},
    {31, 32, 0x000003FF, 0x000FFC00, 0x3FF00000, 0xC0000000},
    {32, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
    {33, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0},
    {35, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
};

const D3DFORMATLAYOUT* FindLayout(std::uint32_t code) {
    for (const D3DFORMATLAYOUT& layout : kLayouts) {
        if (layout.code == code) return &layout;
    }
    return nullptr;
}

// Compares the FourCC's four stored bytes with each name. DXT1 to DXT5 map to consecutive kinds
// counted from PIXELKIND_DXT1.
int DxtKindOf(std::uint32_t fourCc) {
    const char* names[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
    for (int i = 0; i < 5; ++i) {
        if (std::memcmp(&fourCc, names[i], 4) == 0) return PIXELKIND_DXT1 + i;
    }
    return PIXELKIND_PLAIN;
}

bool IsPlainBitCount(std::uint32_t bits) {
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The pixel format of the header; false for layouts this reader does not take.
bool ChooseFormat(const std::uint8_t* header, PIXELFORMAT* format) {
    const std::uint32_t pixelFlags = Le32(header + kPixelFlagsField);
    const std::uint32_t fourCc = Le32(header + kFourCcField);
    // The table is consulted only when FourCC is the sole pixel flag; with any other flag set too,
    // a non-DXT code is refused.
    const D3DFORMATLAYOUT* layout = pixelFlags == kPixelFlagFourCc ? FindLayout(fourCc) : nullptr;
    if (layout)
        MakeFormatFromMasks(format, layout->bits, layout->red, layout->green, layout->blue, layout->alpha, 0,
                            0, 0);
    // A FourCC that is neither a DXT kind nor a table match is refused, and a table match keeps
    // the format built above.
    if (pixelFlags & kPixelFlagFourCc) {
        const int kind = DxtKindOf(fourCc);
        if (kind == PIXELKIND_PLAIN) return layout != nullptr;
        MakeFormatARGB8(format);
        format->kind = static_cast<std::uint8_t>(kind);
        // Block formats: bitDepth is 4 bits a pixel for DXT1 and 8 for the others.
        format->bitDepth = kind == PIXELKIND_DXT1 ? 4 : 8;
        return true;
    }
    // Without a FourCC, only layouts flagged as RGB with 8, 16, 24 or 32 bits are read. The fourth
    // mask, for alpha, sits at offset 100.
    if (!(pixelFlags & kPixelFlagRgb)) return false;
    const std::uint32_t bits = Le32(header + kRgbBitsField);
    if (!IsPlainBitCount(bits)) return false;
    const std::uint8_t* masks = header + kRedMaskField;
    const std::uint32_t red = Le32(masks), green = Le32(masks + 4), blue = Le32(masks + 8);
    // Still read, as every pixel black, but a broken header is worth a line.
    if ((red | green | blue) == 0)
        WriteLogText("ＤＤＳファイルの色のビットマスクが全て０なので画素は黒になります\n");
    MakeFormatFromMasks(format, static_cast<int>(bits), red, green, blue, Le32(masks + 12), 0, 0, 0);
    return true;
}

int MipLevelsOf(const std::uint8_t* header, std::int64_t width, std::int64_t height) {
    const std::uint32_t flags = Le32(header + kFlagsField);
    const std::uint32_t caps = Le32(header + kCapsField);
    // Mip levels count only when the count flag and both the mip-map and complex caps are set;
    // otherwise levels is 0. A count larger than the chain that the size allows is cut down to
    // that chain.
    if (!(flags & kFlagMipCount) || !(caps & kCapsMipMap) || !(caps & kCapsComplex)) return 0;
    const std::uint32_t count = Le32(header + kMipCountField);
    return static_cast<int>(
        std::min<std::uint32_t>(count, static_cast<std::uint32_t>(FullMipChainLength(width, height))));
}

}  // namespace

int ReadDdsImage(STREAMSOURCE* source, PIXELIMAGE* image) {
    std::uint8_t magic[4];
    std::uint8_t header[kHeaderSize];
    if (!ReadExactly(source, magic, sizeof(magic)) || !IsDdsSignature(magic, sizeof(magic))) return -1;
    if (!ReadExactly(source, header, sizeof(header))) return -1;
    PIXELFORMAT format{};
    if (!ChooseFormat(header, &format)) return -1;
    // Read as unsigned values, so sizes are never negative; a size of 0 is refused.
    const std::int64_t width = Le32(header + kWidthField);
    const std::int64_t height = Le32(header + kHeightField);
    if (width == 0 || height == 0 || !IsImageSizeAllowed(width, height)) return -1;
    const int levels = MipLevelsOf(header, width, height);
    std::int64_t pitch = 0;
    // Block formats keep pitch 0, and the chain size comes from the kind.
    if (!IsDxtKind(format)) {
        const std::int64_t rowBytes = width * format.bytesPerPixel;
        // The header's pitch is used only when its flag is set; otherwise rows are taken as
        // packed, width * bytesPerPixel.
        pitch =
            (Le32(header + kFlagsField) & kFlagPitch) ? std::int64_t{Le32(header + kPitchField)} : rowBytes;
        // A row must hold its pixels; the data, not the header, bounds how long it may be.
        if (pitch < rowBytes) return -1;
    }
    const std::int64_t size = ComputeMipChainSize(format.kind, width, height, pitch, levels);
    // The whole chain must be in the stream before anything is allocated, and the pitch must fit
    // the image's 32-bit field.
    if (BytesLeft(source) < size || pitch > INT32_MAX) return -1;
    void* pixels = AllocImageMemory(static_cast<std::size_t>(size));
    if (!pixels) return -1;
    if (!ReadExactly(source, pixels, static_cast<std::size_t>(size))) {
        FreeTrackedMemory(pixels);
        return -1;
    }
    // The format, size and levels go to the image only after a full read.
    image->format = format;
    image->width = static_cast<std::int32_t>(width);
    image->height = static_cast<std::int32_t>(height);
    image->pitch = static_cast<std::int32_t>(pitch);
    image->mipLevels = levels;
    image->pixels = pixels;
    return 0;
}

}  // namespace vorna
