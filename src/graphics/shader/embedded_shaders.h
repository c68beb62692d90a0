// The embedded shader archive, unpacked once per process at the first device start with usable shaders,
// and the code tables of its two packs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/archive/archive.h"
#include "graphics/shader/shader_packs.h"

namespace vorna {

// The block the build writes from our GLSL sources (tools/vnapack, generated source).
extern const std::uint8_t kEmbeddedShaderArchive[];
extern const std::size_t kEmbeddedShaderArchiveBytes;

struct EMBEDDEDSHADERS {
    std::uint8_t* archiveImage;  // tracked memory; null until unpacked
    ARCHIVE archive;
    std::uint8_t* modelPack;  // unpacked pack, tracked memory
    std::uint8_t* rgbaMixPack;
    const std::uint32_t* modelCode[kModelShaderPackSizes];  // null where the size is 0
    std::uint16_t modelSize[kModelShaderPackSizes];
    const std::uint32_t* rgbaMixCode[kRgbaMixPatterns];
    std::uint16_t rgbaMixSize[kRgbaMixPatterns];
};

extern EMBEDDEDSHADERS g_embeddedShaders;

// 1 when the model pack is loaded (at once when it was before), else 0.
int LoadEmbeddedShaderPacks();
// Frees the packs and closes the archive; part of the graphics shut-down.
int FreeEmbeddedShaderPacks();
// The code and stored size of a file of the archive; -1 when the archive is not unpacked or has no such
// file.
int FindEmbeddedShaderFile(const char* name, const void** code, std::uint32_t* size);

}  // namespace vorna
