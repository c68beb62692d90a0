// The 18-byte description of sound data that buffers, the converter and WAVE files share. Its layout and
// the format tags are fixed by the WAVE file format, so they keep their file values.
#pragma once

#include <cstdint>

namespace plat {

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatIeeeFloat = 3;
inline constexpr std::uint16_t kWaveFormatMpegLayer3 = 0x55;
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;  // the real tag is in a sub-format GUID

struct __attribute__((packed)) WaveFormat {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t samplesPerSec;
    std::uint32_t avgBytesPerSec;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
    std::uint16_t extraSize;  // bytes of format-specific data after these 18
};
static_assert(sizeof(WaveFormat) == 18);

}  // namespace plat
