#include "sound/wave_chunks.h"

#include <cstring>

#include "core/log/log.h"
#include "sound/converter_methods.h"

namespace vorna {

namespace {

constexpr int kFourCcBytes = 4;

// The extensible format: the plain 18 bytes, the valid bits, the channel mask, then the sub-format GUID.
// The GUIDs of the plain tags hold the tag in their first two bytes before a fixed tail.
constexpr std::uint16_t kExtensibleExtraBytes = 22;
constexpr int kSubFormatOffset = 24;
constexpr int kSubFormatTailOffset = kSubFormatOffset + 2;
constexpr std::uint8_t kBaseGuidTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

struct CHUNKHEADER {
    char id[kFourCcBytes];
    std::uint32_t size;
};

bool IsFourCc(const char* id, const char* expected) {
    return std::memcmp(id, expected, kFourCcBytes) == 0;
}

bool ReadChunkHeader(SOUNDCONVERTER* converter, CHUNKHEADER* header) {
    std::uint8_t bytes[8];
    if (!ReadSourceExactly(converter, bytes, sizeof(bytes))) return false;
    std::memcpy(header->id, bytes, kFourCcBytes);
    header->size = static_cast<std::uint32_t>(bytes[4] | bytes[5] << 8 | bytes[6] << 16) |
                   static_cast<std::uint32_t>(bytes[7]) << 24;
    return true;
}

// Chunk sizes are 32-bit: the skip is made in 64 bits and must stay inside the stream.
bool SkipBytes(SOUNDCONVERTER* converter, std::int64_t bytes, std::int64_t streamSize) {
    const std::int64_t target = static_cast<std::int64_t>(TellSource(converter)) + bytes;
    return target <= streamSize && SeekSource(converter, target) == 0;
}

// Reads chunk headers, passing over every other chunk with its pad byte, until the one named; false when
// the stream ends first or a chunk runs past it.
bool FindChunk(SOUNDCONVERTER* converter, const char* id, std::int64_t streamSize, CHUNKHEADER* header) {
    for (;;) {
        if (!ReadChunkHeader(converter, header)) return false;
        if (IsFourCc(header->id, id)) return true;
        if (!SkipBytes(converter, static_cast<std::int64_t>(header->size) + (header->size & 1), streamSize)) {
            return false;
        }
    }
}

bool ReadRiffWaveHeader(SOUNDCONVERTER* converter) {
    std::uint8_t bytes[12];
    if (!ReadSourceExactly(converter, bytes, 8)) return false;
    if (!IsFourCc(reinterpret_cast<const char*>(bytes), "RIFF")) return false;
    return ReadSourceExactly(converter, bytes + 8, kFourCcBytes) &&
           IsFourCc(reinterpret_cast<const char*>(bytes + 8), "WAVE");
}

// The PCM or float tag of an extensible format's sub-format; 0 for any other format or sub-format.
std::uint16_t PlainTagOfExtensible(const WAVECHUNKS& chunks, const SOUNDFORMAT& format) {
    if (format.formatTag != plat::kWaveFormatExtensible || format.extraSize < kExtensibleExtraBytes ||
        chunks.fmtSize < static_cast<std::int32_t>(sizeof(SOUNDFORMAT)) + kExtensibleExtraBytes ||
        std::memcmp(chunks.fmtBody + kSubFormatTailOffset, kBaseGuidTail, sizeof(kBaseGuidTail)) != 0) {
        return 0;
    }
    const auto tag = static_cast<std::uint16_t>(chunks.fmtBody[kSubFormatOffset] |
                                                chunks.fmtBody[kSubFormatOffset + 1] << 8);
    return IsPlainWaveTag(tag) ? tag : 0;
}

}  // namespace

int ReadWaveChunks(SOUNDCONVERTER* converter, WAVECHUNKS* chunks) {
    const std::int64_t streamSize = MeasureSource(converter);
    if (streamSize < 0 || !ReadRiffWaveHeader(converter)) return -1;
    // Broadcast and recorder files put their own chunks before the format.
    CHUNKHEADER header{};
    if (!FindChunk(converter, "fmt ", streamSize, &header) || header.size < kFormatBodyMinBytes ||
        header.size > kMaxFormatBodyBytes) {
        return -1;
    }
    chunks->fmtPosition = TellSource(converter);
    chunks->fmtSize = static_cast<std::int32_t>(header.size);
    std::memset(chunks->fmtBody, 0, sizeof(chunks->fmtBody));
    if (!ReadSourceExactly(converter, chunks->fmtBody, chunks->fmtSize)) return -1;
    if ((header.size & 1) != 0 && !SkipBytes(converter, 1, streamSize)) return -1;

    if (!FindChunk(converter, "data", streamSize, &header)) return -1;
    chunks->dataPosition = TellSource(converter);
    const std::int64_t available = streamSize - chunks->dataPosition;
    chunks->dataSize = static_cast<std::int32_t>(available < header.size ? available : header.size);
    return 0;
}

SOUNDFORMAT FormatOfBody(const WAVECHUNKS& chunks) {
    SOUNDFORMAT format{};
    std::memcpy(&format, chunks.fmtBody, sizeof(format));
    if (chunks.fmtSize == kFormatBodyMinBytes) {
        format.bitsPerSample =
            format.channels != 0 ? static_cast<std::uint16_t>(format.blockAlign / format.channels * 8) : 0;
        format.extraSize = 0;
    }
    const std::uint16_t plainTag = PlainTagOfExtensible(chunks, format);
    if (plainTag != 0) {
        format.formatTag = plainTag;
        format.extraSize = 0;
    }
    return format;
}

bool ValidateWaveFormat(SOUNDFORMAT* format) {
    if (format->channels == 0 || format->blockAlign == 0 || format->samplesPerSec == 0 ||
        format->avgBytesPerSec == 0) {
        return false;
    }
    if (!IsPlainWaveTag(format->formatTag)) return true;
    const std::int64_t bytesPerSecond = static_cast<std::int64_t>(format->samplesPerSec) * format->blockAlign;
    if (bytesPerSecond > INT32_MAX) return false;
    format->avgBytesPerSec = static_cast<std::uint32_t>(bytesPerSecond);
    return true;
}

bool IsPlainWaveTag(std::uint16_t formatTag) {
    return formatTag == plat::kWaveFormatPcm || formatTag == plat::kWaveFormatIeeeFloat;
}

int RefuseWaveFormat(const SOUNDFORMAT& format) {
    return WriteLogFormat(
        "WAVEフォーマットをPCMに変換できません：タグ 0x%04X %uチャンネル %uHz ブロック %uバイト",
        format.formatTag, format.channels, format.samplesPerSec, format.blockAlign);
}

}  // namespace vorna
