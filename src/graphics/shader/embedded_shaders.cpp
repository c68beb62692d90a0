/*
 * Unpacks the embedded shader archive and its packs into tracked memory, keeping everything in
 * g_embeddedShaders. LoadEmbeddedShaderPacks opens the archive, which is LZ-packed after a fixed
 * header. It then unpacks the model pack and, when not yet held, the rgba-mix pack. Each pack
 * begins with a table of 16-bit sizes, one per entry, followed by the code of the non-empty
 * entries in order. Code pointers point into pack memory, so they stay usable only until
 * FreeEmbeddedShaderPacks frees the packs and zeroes the whole struct.
 */
#include "graphics/shader/embedded_shaders.h"

#include <cstring>

#include "core/archive/lz.h"
#include "core/memory/tracked_memory.h"

namespace vorna {

namespace {

// Each entry of a pack's size table is one 16-bit value.
constexpr std::size_t kSizeBytes = sizeof(std::uint16_t);
// Shader code is read as 32-bit words, so each code start must be 4-byte aligned.
constexpr std::size_t kCodeAlignment = alignof(std::uint32_t);

// Unpacks an LZ block into tracked memory; null when it is malformed or memory is short.
std::uint8_t* UnpackBlock(const void* block, std::size_t blockBytes, std::size_t* unpackedBytes) {
    // The first call, with no output buffer, only measures the unpacked size; a second decode
    // giving a different size rejects the block.
    const std::int64_t size = DecodeLzBlock(block, blockBytes, nullptr, 0);
    if (size <= 0) return nullptr;
    auto* out =
        static_cast<std::uint8_t*>(AllocTrackedMemory(static_cast<std::size_t>(size), __FILE__, __LINE__));
    if (out == nullptr) return nullptr;
    if (DecodeLzBlock(block, blockBytes, out, static_cast<std::size_t>(size)) != size) {
        FreeTrackedMemory(out);
        return nullptr;
    }
    *unpackedBytes = static_cast<std::size_t>(size);
    return out;
}

int OpenEmbeddedArchive() {
    EMBEDDEDSHADERS& shaders = g_embeddedShaders;
    // An archive already unpacked is reused, so later device starts do not unpack it again.
    if (shaders.archiveImage != nullptr) return 0;
    ClearArchive(&shaders.archive);
    // The block must be longer than its header to hold any packed data; the header itself is
    // skipped.
    if (kEmbeddedShaderArchiveBytes <= kEmbeddedShaderHeaderBytes) return -1;
    std::size_t imageBytes = 0;
    std::uint8_t* image = UnpackBlock(kEmbeddedShaderArchive + kEmbeddedShaderHeaderBytes,
                                      kEmbeddedShaderArchiveBytes - kEmbeddedShaderHeaderBytes, &imageBytes);
    if (image == nullptr) return -1;
    // On failure the image is freed and archiveImage stays null, so a later call tries again from
    // scratch.
    if (OpenArchiveInMemory(&shaders.archive, image, imageBytes, nullptr) != 0) {
        FreeTrackedMemory(image);
        return -1;
    }
    shaders.archiveImage = image;
    return 0;
}

// Unpacks a pack of the archive and points each table entry at its code; the pack, or null when it is
// missing, malformed (a size running past its end, code off its word alignment) or memory is short.
std::uint8_t* UnpackPack(const char* name, int count, const std::uint32_t** code, std::uint16_t* sizes) {
    const void* stored = nullptr;
    std::uint32_t storedBytes = 0;
    if (FindEmbeddedShaderFile(name, &stored, &storedBytes) != 0) return nullptr;
    std::size_t packBytes = 0;
    std::uint8_t* pack = UnpackBlock(stored, storedBytes, &packBytes);
    if (pack == nullptr) return nullptr;
    // Code starts right after the size table. For example, with count 4 and sizes 12, 0, 20, 0,
    // the table takes 8 bytes; entry 0 runs from 8 to 20 and entry 2 from 20 to 40.
    std::size_t offset = static_cast<std::size_t>(count) * kSizeBytes;
    bool sound = offset <= packBytes;
    for (int i = 0; sound && i < count; ++i) {
        std::memcpy(&sizes[i], pack + i * kSizeBytes, kSizeBytes);
        code[i] = nullptr;
        // A zero size keeps a null code pointer and takes no space in the pack.
        if (sizes[i] == 0) continue;
        // Once an entry overruns the pack or is misaligned, the loop stops and the pack is
        // rejected below.
        sound = offset + sizes[i] <= packBytes && offset % kCodeAlignment == 0;
        code[i] = reinterpret_cast<const std::uint32_t*>(pack + offset);
        offset += sizes[i];
    }
    if (sound) return pack;
    // Both tables are cleared on rejection so no entry points into the freed pack.
    std::memset(code, 0, sizeof(*code) * static_cast<std::size_t>(count));
    std::memset(sizes, 0, sizeof(*sizes) * static_cast<std::size_t>(count));
    FreeTrackedMemory(pack);
    return nullptr;
}

}  // namespace

EMBEDDEDSHADERS g_embeddedShaders;

int LoadEmbeddedShaderPacks() {
    EMBEDDEDSHADERS& shaders = g_embeddedShaders;
    // A held model pack means an earlier call succeeded; it returns 1 at once without retrying the
    // rgba-mix pack.
    if (shaders.modelPack != nullptr) return 1;
    if (OpenEmbeddedArchive() != 0) return 0;
    shaders.modelPack =
        UnpackPack(kModelShaderPackName, kModelShaderPackSizes, shaders.modelCode, shaders.modelSize);
    // Only the model pack decides the result; if the rgba-mix pack fails it stays null and the
    // return is still 1.
    if (shaders.modelPack == nullptr) return 0;
    if (shaders.rgbaMixPack == nullptr) {
        shaders.rgbaMixPack =
            UnpackPack(kRgbaMixShaderPackName, kRgbaMixPatterns, shaders.rgbaMixCode, shaders.rgbaMixSize);
    }
    return 1;
}

int FreeEmbeddedShaderPacks() {
    EMBEDDEDSHADERS& shaders = g_embeddedShaders;
    FreeTrackedMemory(shaders.modelPack);
    FreeTrackedMemory(shaders.rgbaMixPack);
    // The archive is released only if it was opened, which is exactly when its image is held.
    if (shaders.archiveImage != nullptr) {
        ReleaseArchive(&shaders.archive);
        FreeTrackedMemory(shaders.archiveImage);
    }
    // Zeroing resets every pointer and table, so the next load starts from an empty state.
    std::memset(&shaders, 0, sizeof(shaders));
    return 0;
}

int FindEmbeddedShaderFile(const char* name, const void** code, std::uint32_t* size) {
    EMBEDDEDSHADERS& shaders = g_embeddedShaders;
    // The offset is relative to the unpacked image; the returned code points into archiveImage and
    // is valid until the packs are freed.
    if (shaders.archiveImage == nullptr || name == nullptr) return -1;
    std::uint64_t offset = 0;
    if (LocateArchiveFile(&shaders.archive, name, &offset, size) != 0) return -1;
    *code = shaders.archiveImage + offset;
    return 0;
}

}  // namespace vorna
