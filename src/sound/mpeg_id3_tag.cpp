/*
 * Measures a leading ID3 version 2 tag and scans past it for the first MPEG frame header that has
 * a known length.
 */
#include "sound/mpeg_id3_tag.h"

#include <cstring>

namespace vorna {

namespace {

constexpr int kId3FooterBytes = 10;
constexpr int kId3FooterVersion = 4;
constexpr std::uint8_t kId3FooterFlag = 0x10;
constexpr int kId3SizeBitsPerByte = 7;
constexpr int kId3VersionByte = 3;
constexpr int kId3FlagsByte = 5;
constexpr int kId3SizeFirstByte = 6;

}  // namespace

std::int64_t Id3v2TagBytes(const std::uint8_t header[kId3v2HeaderBytes]) {
    if (std::memcmp(header, "ID3", 3) != 0) return 0;
    std::int64_t size = 0;
    for (int i = kId3SizeFirstByte; i < kId3v2HeaderBytes; ++i) {
        // Each size byte adds seven bits. Bytes 0, 0, 2, 1 give 2 × 128 + 1 = 257, and the 10-byte
        // header is added after.
        size = (size << kId3SizeBitsPerByte) + header[i];
    }
    size += kId3v2HeaderBytes;
    if (header[kId3VersionByte] == kId3FooterVersion && (header[kId3FlagsByte] & kId3FooterFlag) != 0) {
        size += kId3FooterBytes;
    }
    return size;
}

std::int64_t FindFirstMpegFrame(const std::uint8_t* file, std::int64_t bytes, MPEGFRAMEHEADER* header) {
    std::int64_t at = bytes >= kId3v2HeaderBytes ? Id3v2TagBytes(file) : 0;
    // Offsets are tried one by one. A header that parses but is free format is passed over.
    for (; at + kMpegHeaderBytes <= bytes; ++at) {
        if (ParseMpegFrameHeader(file + at, header) == 0 && header->frameBytes != 0) return at;
    }
    return -1;
}

}  // namespace vorna
