// Method 1: data the audio-conversion streams decode: WAVE files of a compressed format tag, and MP3 files
// (ID3 tags skipped, the frames counted from their headers). The whole compressed data is held in memory,
// and a second, fresh stream waits for a backward seek, so seeking never reads the file again.
#include <algorithm>
#include <cstring>

#include "core/memory/tracked_memory.h"
#include "sound/acm_library.h"
#include "sound/converter_methods.h"
#include "sound/mpeg_frame_header.h"
#include "sound/mpeg_id3_tag.h"
#include "sound/mpeg_info_frame.h"
#include "sound/wave_chunks.h"

namespace vorna {

namespace {

constexpr std::int32_t kMaxSourceBytesPerConvert = 2048;
constexpr std::uint32_t kMinMp3FormatBytes = sizeof(plat::MpegLayer3WaveFormat);
constexpr std::uint16_t kMp3ExtraBytes = 12;
constexpr std::uint16_t kMp3CodecDelay = 700;
constexpr int kBitsPerByte = 8;

struct MP3LAYOUT {
    std::int64_t dataStart;  // the first audio frame: an info frame before it is left out
    std::int64_t dataEnd;
    std::int64_t totalFrames;  // decoded from the audio frames
    MPEGFRAMEHEADER first;
    MPEGINFOFRAME info;
};

ACMSTATE& Acm(SOUNDCONVERTER* converter) {
    return converter->area.acm;
}

std::uint8_t* AllocateBytes(std::int64_t bytes) {
    if (bytes < 0 || bytes > INT32_MAX) return nullptr;
    return static_cast<std::uint8_t*>(
        AllocTrackedMemory(static_cast<std::size_t>(bytes), __FILE__, __LINE__));
}

std::int64_t FindId3v2End(SOUNDCONVERTER* converter) {
    std::uint8_t tag[kId3v2HeaderBytes];
    if (!ReadSourceExactly(converter, tag, kId3v2HeaderBytes)) return 0;
    return Id3v2TagBytes(tag);
}

bool EndsWithId3v1(SOUNDCONVERTER* converter, std::int64_t fileSize) {
    std::uint8_t tag[3];
    return fileSize > kId3v1Bytes && SeekSource(converter, fileSize - kId3v1Bytes) == 0 &&
           ReadSourceExactly(converter, tag, sizeof(tag)) && std::memcmp(tag, "TAG", 3) == 0;
}

// Walks the frames of the audio in memory: from each frame's end the next sync is searched byte by byte.
// An invalid header or a free-format frame refuses the file. An info frame at the very start is noted and
// passed over.
bool ScanMp3Frames(const std::uint8_t* audio, std::int64_t audioBytes, MP3LAYOUT* layout) {
    bool found = false;
    bool infoChecked = false;
    std::int64_t at = 0;
    while (at + kMpegHeaderBytes <= audioBytes) {
        MPEGFRAMEHEADER header{};
        const int parsed = ParseMpegFrameHeader(audio + at, &header);
        if (parsed == kMpegHeaderNotFrame) {
            ++at;
            continue;
        }
        if (parsed != 0 || header.frameBytes == 0) return false;
        const bool firstFrame = !infoChecked;
        infoChecked = true;
        // The info frame decodes to silence that is no part of the sound.
        if (firstFrame && ReadMpegInfoFrame(audio + at, audioBytes - at, header, &layout->info)) {
            at += header.frameBytes;
            continue;
        }
        if (!found) {
            layout->dataStart = at;
            layout->first = header;
            found = true;
        }
        layout->totalFrames += header.samplesPerFrame;
        layout->dataEnd = std::min(at + header.frameBytes, audioBytes);
        at += header.frameBytes;
    }
    return found;
}

bool SuggestPcmOutput(const SOUNDFORMAT* source, SOUNDFORMAT* output) {
    *output = {};
    output->formatTag = plat::kWaveFormatPcm;
    return g_acmLibrary.acmFormatSuggest(nullptr, source, output, sizeof(SOUNDFORMAT),
                                         plat::kAcmFormatSuggestTag) == plat::kAcmOk &&
           output->blockAlign != 0 && output->avgBytesPerSec != 0;
}

plat::AcmStream OpenStream(const SOUNDCONVERTER* converter) {
    plat::AcmStream stream = nullptr;
    const auto* source = reinterpret_cast<const SOUNDFORMAT*>(converter->area.acm.sourceFormat);
    if (g_acmLibrary.acmStreamOpen(&stream, nullptr, source, &converter->outputFormat, nullptr, 0, 0,
                                   plat::kAcmStreamOpenNonRealtime) != plat::kAcmOk) {
        return nullptr;
    }
    return stream;
}

// The common tail of both set-ups: two streams, the buffers. On failure everything is released.
int FinishAcmSetUp(SOUNDCONVERTER* converter, std::int64_t bufferSize) {
    ACMSTATE& acm = Acm(converter);
    acm.stream = OpenStream(converter);
    acm.spare = OpenStream(converter);
    const bool streamsOpen = acm.stream != nullptr && acm.spare != nullptr;
    acm.spareBuffer = streamsOpen && bufferSize > 0 ? AllocateBytes(bufferSize) : nullptr;
    if (acm.spareBuffer == nullptr) {
        CloseAcmConversion(converter);
        return -1;
    }
    converter->bufferSize = static_cast<std::int32_t>(bufferSize);
    acm.consumed = 0;
    acm.leadLeft = acm.leadBytes;
    acm.produced = 0;
    converter->method = SOUNDCONV_ACM;
    return 0;
}

bool ReadCompressedData(SOUNDCONVERTER* converter) {
    ACMSTATE& acm = Acm(converter);
    acm.dataSize = converter->dataSize;
    acm.data = AllocateBytes(acm.dataSize);
    if (acm.data == nullptr) return false;
    return SeekSource(converter, converter->dataPosition) == 0 &&
           ReadSourceExactly(converter, acm.data, acm.dataSize);
}

// Reads the audio between the tags, finds its frames and keeps the part from the first frame on.
bool LoadMp3Audio(SOUNDCONVERTER* converter, MP3LAYOUT* layout) {
    const std::int64_t fileSize = MeasureSource(converter);
    if (fileSize <= 0) return false;
    const std::int64_t audioStart = FindId3v2End(converter);
    const std::int64_t audioEnd = EndsWithId3v1(converter, fileSize) ? fileSize - kId3v1Bytes : fileSize;
    if (audioStart >= audioEnd) return false;
    ACMSTATE& acm = Acm(converter);
    acm.data = AllocateBytes(audioEnd - audioStart);
    if (acm.data == nullptr) return false;
    if (SeekSource(converter, audioStart) != 0 ||
        !ReadSourceExactly(converter, acm.data, static_cast<std::int32_t>(audioEnd - audioStart)) ||
        !ScanMp3Frames(acm.data, audioEnd - audioStart, layout)) {
        return false;
    }
    acm.dataSize = static_cast<std::int32_t>(layout->dataEnd - layout->dataStart);
    std::memmove(acm.data, acm.data + layout->dataStart, static_cast<std::size_t>(acm.dataSize));
    converter->dataPosition = static_cast<std::int32_t>(audioStart + layout->dataStart);
    converter->dataSize = acm.dataSize;
    return true;
}

bool BuildMp3SourceFormat(SOUNDCONVERTER* converter, const MPEGFRAMEHEADER& first) {
    std::uint32_t formatBytes = 0;
    if (g_acmLibrary.acmMetrics(nullptr, plat::kAcmMetricMaxSizeFormat, &formatBytes) != plat::kAcmOk)
        return false;
    formatBytes = std::max(formatBytes, kMinMp3FormatBytes);
    ACMSTATE& acm = Acm(converter);
    acm.sourceFormat = AllocateBytes(formatBytes);
    if (acm.sourceFormat == nullptr) return false;
    std::memset(acm.sourceFormat, 0, formatBytes);
    plat::MpegLayer3WaveFormat format{};
    format.wave.formatTag = plat::kWaveFormatMpegLayer3;
    format.wave.channels = static_cast<std::uint16_t>(first.channels);
    format.wave.samplesPerSec = static_cast<std::uint32_t>(first.sampleRate);
    format.wave.avgBytesPerSec = static_cast<std::uint32_t>(first.bitRateKbps * 1000 / kBitsPerByte);
    format.wave.blockAlign = 1;
    format.wave.bitsPerSample = 0;
    format.wave.extraSize = kMp3ExtraBytes;
    format.id = plat::kMpegLayer3IdMpeg;
    format.flags = static_cast<std::uint32_t>(first.padding);
    format.blockSize = static_cast<std::uint16_t>(first.frameBytes);
    format.framesPerBlock = 1;
    format.codecDelay = kMp3CodecDelay;
    std::memcpy(acm.sourceFormat, &format, sizeof(format));
    return true;
}

// Fills the buffer from the stream until the bytes delivered pass target, then skips to it inside the
// buffer; at the end of the data the buffer stays empty.
void SkipForwardTo(SOUNDCONVERTER* converter, std::int64_t target) {
    if (target - converter->position >= converter->valid) {
        converter->position += converter->valid;
        converter->valid = 0;
        for (;;) {
            converter->readOffset = 0;
            if (RefillAcm(converter) != 0) {
                converter->valid = 0;
                converter->atEnd = 1;
                return;
            }
            if (converter->position + converter->valid > target) break;
            converter->position += converter->valid;
            converter->valid = 0;
        }
    }
    const auto skip = static_cast<std::int32_t>(target - converter->position);
    converter->readOffset += skip;
    converter->valid -= skip;
    converter->position = static_cast<std::int32_t>(target);
}

// One conversion call's output into the buffer; -1 when the data is used up or gives nothing more.
int ConvertNextPiece(SOUNDCONVERTER* converter) {
    ACMSTATE& acm = Acm(converter);
    if (acm.consumed >= acm.dataSize) return -1;
    plat::AcmStreamHeader header{};
    header.size = sizeof(header);
    header.source = acm.data + acm.consumed;
    header.sourceLength =
        static_cast<std::uint32_t>(std::min(kMaxSourceBytesPerConvert, acm.dataSize - acm.consumed));
    header.destination = converter->buffer;
    header.destinationLength = static_cast<std::uint32_t>(converter->bufferSize);
    if (g_acmLibrary.acmStreamPrepareHeader(acm.stream, &header, 0) != plat::kAcmOk) return -1;
    g_acmLibrary.acmStreamConvert(acm.stream, &header, plat::kAcmStreamConvertBlockAlign);
    converter->valid = static_cast<std::int32_t>(header.destinationLengthUsed);
    acm.consumed += static_cast<std::int32_t>(header.sourceLengthUsed);
    g_acmLibrary.acmStreamUnprepareHeader(acm.stream, &header, 0);
    if (converter->valid == 0) {
        acm.consumed = acm.dataSize;
        return -1;
    }
    return 0;
}

// The encoder's and the decoder's delay at the start of a stream is no part of the sound.
void DropLead(SOUNDCONVERTER* converter) {
    ACMSTATE& acm = Acm(converter);
    const std::int32_t drop = std::min(acm.leadLeft, converter->valid);
    if (drop == 0) return;
    converter->valid -= drop;
    acm.leadLeft -= drop;
    std::memmove(converter->buffer, converter->buffer + drop, static_cast<std::size_t>(converter->valid));
}

}  // namespace

int SetUpAcmWaveConversion(SOUNDCONVERTER* converter) {
    if (g_acmLibrary.bound == 0) return -1;
    WAVECHUNKS chunks{};
    if (ReadWaveChunks(converter, &chunks) != 0) return -1;
    SOUNDFORMAT source = FormatOfBody(chunks);
    // PCM and float data are the first method's to take or to refuse.
    if (IsPlainWaveTag(source.formatTag)) return -1;
    if (!ValidateWaveFormat(&source)) return RefuseWaveFormat(source);
    const std::int32_t formatBytes = std::max<std::int32_t>(chunks.fmtSize, sizeof(SOUNDFORMAT));
    // The conversion library reads as many extra bytes as the format says follow it.
    if (std::int32_t{sizeof(SOUNDFORMAT)} + source.extraSize > formatBytes) return RefuseWaveFormat(source);
    ACMSTATE& acm = Acm(converter);
    acm.sourceFormat = AllocateBytes(formatBytes);
    if (acm.sourceFormat == nullptr) return -1;
    std::memset(acm.sourceFormat, 0, static_cast<std::size_t>(formatBytes));
    std::memcpy(acm.sourceFormat, chunks.fmtBody, static_cast<std::size_t>(chunks.fmtSize));
    std::memcpy(acm.sourceFormat, &source, sizeof(source));
    converter->fmtPosition = chunks.fmtPosition;
    converter->fmtSize = chunks.fmtSize;
    converter->dataPosition = chunks.dataPosition;
    converter->dataSize = chunks.dataSize;
    if (!SuggestPcmOutput(reinterpret_cast<const SOUNDFORMAT*>(acm.sourceFormat), &converter->outputFormat)) {
        CloseAcmConversion(converter);
        return RefuseWaveFormat(source);
    }
    if (!ReadCompressedData(converter) || SeekSource(converter, converter->dataPosition) != 0) {
        CloseAcmConversion(converter);
        return -1;
    }
    acm.totalFrames = -1;
    return FinishAcmSetUp(converter, converter->outputFormat.avgBytesPerSec);
}

int SetUpAcmMp3Conversion(SOUNDCONVERTER* converter) {
    if (g_acmLibrary.bound == 0) return -1;
    MP3LAYOUT layout{};
    if (!LoadMp3Audio(converter, &layout) || !BuildMp3SourceFormat(converter, layout.first) ||
        !SuggestPcmOutput(reinterpret_cast<const SOUNDFORMAT*>(Acm(converter).sourceFormat),
                          &converter->outputFormat)) {
        CloseAcmConversion(converter);
        return -1;
    }
    const std::int64_t frameLimit = INT32_MAX / converter->outputFormat.blockAlign;
    const MPEGGAPLESSCUT cut = CutForEncoderGap(layout.info, layout.totalFrames);
    ACMSTATE& acm = Acm(converter);
    acm.totalFrames = static_cast<std::int32_t>(std::min(cut.keptFrames, frameLimit));
    acm.leadBytes = static_cast<std::int32_t>(cut.leadFrames * converter->outputFormat.blockAlign);
    return FinishAcmSetUp(converter, std::int64_t{converter->outputFormat.avgBytesPerSec} * 4 / 3);
}

int RefillAcm(SOUNDCONVERTER* converter) {
    ACMSTATE& acm = Acm(converter);
    do {
        if (ConvertNextPiece(converter) != 0) return -1;
        DropLead(converter);
    } while (converter->valid == 0);
    // The encoder's padding after the sound's last sample is not handed out.
    if (acm.totalFrames >= 0) {
        const std::int64_t left =
            std::int64_t{acm.totalFrames} * converter->outputFormat.blockAlign - acm.produced;
        if (left <= 0) {
            converter->valid = 0;
            acm.consumed = acm.dataSize;
            return -1;
        }
        converter->valid = static_cast<std::int32_t>(std::min<std::int64_t>(converter->valid, left));
    }
    acm.produced += converter->valid;
    return 0;
}

int SeekAcm(SOUNDCONVERTER* converter, std::int32_t frame) {
    ACMSTATE& acm = Acm(converter);
    const std::int64_t target = std::int64_t{frame} * converter->outputFormat.blockAlign;
    if (target < converter->position) {
        plat::AcmStream used = acm.stream;
        acm.stream = acm.spare;
        acm.consumed = acm.spareConsumed;
        converter->position = acm.spareProduced;
        acm.produced = acm.spareProduced;
        acm.leadLeft = acm.leadBytes;
        converter->valid = 0;
        converter->readOffset = 0;
        g_acmLibrary.acmStreamClose(used, 0);
        acm.spare = OpenStream(converter);
        acm.spareConsumed = 0;
        acm.spareProduced = 0;
        if (acm.spare == nullptr) return -1;
    }
    SkipForwardTo(converter, target);
    return 0;
}

std::int32_t GetAcmPcmSize(SOUNDCONVERTER* converter) {
    ACMSTATE& acm = Acm(converter);
    if (acm.totalFrames >= 0) return acm.totalFrames * converter->outputFormat.blockAlign;
    std::uint32_t bytes = 0;
    if (g_acmLibrary.acmStreamSize(acm.stream, static_cast<std::uint32_t>(acm.dataSize), &bytes,
                                   plat::kAcmStreamSizeSource) != plat::kAcmOk) {
        return 0;
    }
    return static_cast<std::int32_t>(std::min<std::uint32_t>(bytes, INT32_MAX));
}

void CloseAcmConversion(SOUNDCONVERTER* converter) {
    ACMSTATE& acm = Acm(converter);
    // Streams outlive no unbinding of the library: the engine frees it after the last sound is gone.
    if (g_acmLibrary.bound != 0) {
        if (acm.stream != nullptr) g_acmLibrary.acmStreamClose(acm.stream, 0);
        if (acm.spare != nullptr) g_acmLibrary.acmStreamClose(acm.spare, 0);
    }
    FreeTrackedMemory(acm.sourceFormat);
    FreeTrackedMemory(acm.spareBuffer);
    FreeTrackedMemory(acm.data);
    acm = {};
}

}  // namespace vorna
