// MPEG audio frame headers as the MP3 method of the sound converter reads them (MPEG-1 and MPEG-2, layers
// I to III; MPEG 2.5 is not taken).
#pragma once

#include <cstdint>

namespace vorna {

struct MPEGFRAMEHEADER {
    std::int32_t mpeg1;        // 0: MPEG-2 (low sampling frequencies)
    std::int32_t layer;        // 1..3
    std::int32_t bitRateKbps;  // 0 for free format
    std::int32_t sampleRate;
    std::int32_t padding;
    std::int32_t channels;
    std::int32_t frameBytes;  // 0 for free format
    std::int32_t samplesPerFrame;
};

inline constexpr int kMpegHeaderBytes = 4;
inline constexpr int kMpegHeaderNotFrame = -2;

// 0 for a frame header, kMpegHeaderNotFrame when the bytes are no frame sync (or MPEG 2.5), -1 for a sync
// with a reserved layer, bit-rate index or sampling index.
int ParseMpegFrameHeader(const std::uint8_t bytes[kMpegHeaderBytes], MPEGFRAMEHEADER* header);

}  // namespace vorna
