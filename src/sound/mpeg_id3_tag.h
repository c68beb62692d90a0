// The ID3 tags around the frames of an MP3 file: a version 2 tag (with an optional footer) before them,
// and a 128-byte version 1 tag after them.
#pragma once

#include <cstdint>

#include "sound/mpeg_frame_header.h"

namespace vorna {

inline constexpr int kId3v2HeaderBytes = 10;
inline constexpr std::int64_t kId3v1Bytes = 128;

// The bytes of the version 2 tag that header (its first ten bytes) opens, footer included; 0 when the
// bytes open no such tag.
std::int64_t Id3v2TagBytes(const std::uint8_t header[kId3v2HeaderBytes]);

// The offset of the first frame header of an MP3 file in memory, after a version 2 tag; -1 when none.
std::int64_t FindFirstMpegFrame(const std::uint8_t* file, std::int64_t bytes, MPEGFRAMEHEADER* header);

}  // namespace vorna
