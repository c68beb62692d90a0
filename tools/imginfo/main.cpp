// imginfo: reads image files through the engine's reader chain and prints, per file, the pixel kind,
// size, pitch, bit depth, channel masks, mip levels and an FNV-1a checksum of the pixel bytes (padding
// excluded; DXT data as stored). Exits with 1 when any file could not be read.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "graphics/image/image_load.h"
#include "softrender/pixel/pixel_image.h"

namespace {

constexpr std::uint32_t kFnvOffset = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;
const char* const kKindNames[] = {"plain", "DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};

std::uint32_t Checksum(const std::uint8_t* bytes, std::int64_t count, std::uint32_t hash) {
    for (std::int64_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
    return hash;
}

std::uint32_t PixelChecksum(const vorna::PIXELIMAGE& image) {
    const auto* pixels = static_cast<const std::uint8_t*>(image.pixels);
    if (vorna::IsDxtKind(image.format))
        return Checksum(pixels, vorna::ComputePixelImageSize(&image), kFnvOffset);
    std::uint32_t hash = kFnvOffset;
    const std::int64_t rowBytes = std::int64_t{image.width} * image.format.bytesPerPixel;
    for (int y = 0; y < image.height; ++y)
        hash = Checksum(pixels + std::int64_t{y} * image.pitch, rowBytes, hash);
    return hash;
}

void PrintImage(const char* path, const vorna::PIXELIMAGE& image) {
    const vorna::PIXELFORMAT& f = image.format;
    std::printf("%s: kind=%s size=%dx%d pitch=%d bytes=%d depth=%d masks=%08" PRIX32 "/%08" PRIX32
                "/%08" PRIX32 "/%08" PRIX32 " mips=%d checksum=%08" PRIX32 "\n",
                path, f.kind <= vorna::PIXELKIND_DXT5 ? kKindNames[f.kind] : "?", image.width, image.height,
                image.pitch, f.bytesPerPixel, f.bitDepth, f.redMask, f.greenMask, f.blueMask, f.alphaMask,
                image.mipLevels, PixelChecksum(image));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: imginfo FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        vorna::PIXELIMAGE image{};
        if (vorna::LoadPixelImage(argv[i], nullptr, 0, 0, &image, 0) != 0) {
            std::printf("%s: unreadable\n", argv[i]);
            status = 1;
            continue;
        }
        PrintImage(argv[i], image);
        vorna::FreePixelImage(&image);
    }
    return status;
}
