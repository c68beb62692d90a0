#include "sound/wave_chunks.h"

#include <cstring>

#include "core/log/log.h"
#include "sound/converter_methods.h"

namespace vorna {

namespace {

constexpr int kFourCcBytes = 4;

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

bool ReadRiffWaveHeader(SOUNDCONVERTER* converter) {
    std::uint8_t bytes[12];
    if (!ReadSourceExactly(converter, bytes, 8)) return false;
    if (!IsFourCc(reinterpret_cast<const char*>(bytes), "RIFF")) return false;
    return ReadSourceExactly(converter, bytes + 8, kFourCcBytes) &&
           IsFourCc(reinterpret_cast<const char*>(bytes + 8), "WAVE");
}

}  // namespace

int ReadWaveChunks(SOUNDCONVERTER* converter, WAVECHUNKS* chunks) {
    const std::int64_t streamSize = MeasureSource(converter);
    if (streamSize < 0 || !ReadRiffWaveHeader(converter)) return -1;
    CHUNKHEADER header{};
    if (!ReadChunkHeader(converter, &header)) return -1;
    if (IsFourCc(header.id, "bext")) {
        if (!SkipBytes(converter, header.size, streamSize) || !ReadChunkHeader(converter, &header)) return -1;
    }
    if (!IsFourCc(header.id, "fmt ") || header.size < kFormatBodyMinBytes ||
        header.size > kMaxFormatBodyBytes) {
        return -1;
    }
    chunks->fmtPosition = TellSource(converter);
    chunks->fmtSize = static_cast<std::int32_t>(header.size);
    std::memset(chunks->fmtBody, 0, sizeof(chunks->fmtBody));
    if (!ReadSourceExactly(converter, chunks->fmtBody, chunks->fmtSize)) return -1;
    if ((header.size & 1) != 0 && !SkipBytes(converter, 1, streamSize)) return -1;

    for (;;) {
        if (!ReadChunkHeader(converter, &header)) return -1;
        if (IsFourCc(header.id, "data")) break;
        if (!SkipBytes(converter, static_cast<std::int64_t>(header.size) + (header.size & 1), streamSize)) {
            return -1;
        }
    }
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
