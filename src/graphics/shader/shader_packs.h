// The embedded shader archive and the two packs inside it: their names and layouts, shared by the engine,
// which unpacks them, and by the build step that writes them (tools/vnapack).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna {

// The embedded block: unpacked size, packed size and a reserved word (u32 each), then the LZ block.
inline constexpr std::size_t kEmbeddedShaderHeaderBytes = 12;

inline constexpr const char* kModelShaderPackName = "MV1DefaultShaderPack.bin";
inline constexpr const char* kRgbaMixShaderPackName = "VnRgbaMixShaderPack.bin";

// The model pack's header: u16 code sizes, vertex-shader variants first, then pixel-shader variants; a
// size of 0 means the variant does not exist.
inline constexpr int kModelVertexShaderVariants = 98304;
inline constexpr int kModelPixelShaderVariants = 41472;
inline constexpr int kModelShaderPackSizes = kModelVertexShaderVariants + kModelPixelShaderVariants;
// The only model variants this program makes.
inline constexpr int kBuiltInModelVertexVariant = 32774;
inline constexpr int kBuiltInModelPixelVariant = 2454;

// The RGBA-mix pack: 256 u16 code sizes, one per pattern red * 64 + green * 16 + blue * 4 + alpha
// (selectors 0..3: the source's red, green, blue, alpha).
inline constexpr int kRgbaMixPatterns = 256;

}  // namespace vorna
