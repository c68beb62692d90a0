/*
 * Front end over several decoders. SetUpSoundConverter tries each kMethods entry in order, skips
 * those whose bit is in disableMask, rewinds the source after each refusal, and keeps the first
 * method that accepts. After that, reads, seeks, size queries and closing all dispatch on
 * converter->method. ReadConvertedSound copies from an internal buffer that the method's refill
 * replaces whenever it is drained. ConvertWholeSoundToPcm decodes the whole stream into one
 * tracked block, and BuildWaveImage wraps a format and data in an in-memory RIFF WAVE image.
 */
#include "sound/sound_converter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "sound/converter_methods.h"
#include "sound/sound_system.h"

namespace vorna {

namespace {

// A seek this close to the current position is not worth restarting a decoder for.
constexpr std::int64_t kSeekToleranceBytes = 15;
// The whole-file decode trusts the converter's size only as an upper bound: the block starts at most this
// large and grows while data really comes, so a header that claims hours costs nothing until decoded.
constexpr std::int32_t kWholePcmFirstBlockBytes = 8 * 1024 * 1024;
// The seven 4-byte fields around the format and data: the RIFF, WAVE, "fmt " and "data" tags, plus
// three size fields.
constexpr int kWaveImageOverheadBytes = 28;

struct CONVERTERMETHOD {
    int skipBit;
    int (*setUp)(SOUNDCONVERTER* converter);
};

// Table order is the order in which methods are tried, so plain WAVE PCM gets the first chance.
constexpr CONVERTERMETHOD kMethods[] = {
    {SOUNDCONV_SKIP_WAVE_PCM, SetUpWavePcmConversion},
    {SOUNDCONV_SKIP_WAVE_ACM, SetUpAcmWaveConversion},
    {SOUNDCONV_SKIP_OGG, SetUpOggConversion},
    {SOUNDCONV_SKIP_MP3_ACM, SetUpAcmMp3Conversion},
    {SOUNDCONV_SKIP_MP3_MEDIA, DecodeMp3WithDirectShow},
};

// Any method value outside this switch refills with -1, which ReadConvertedSound treats as the end
// of the data.
int RefillByMethod(SOUNDCONVERTER* converter) {
    switch (converter->method) {
        case SOUNDCONV_WAVE_PCM:
            return RefillWavePcm(converter);
        case SOUNDCONV_ACM:
            return RefillAcm(converter);
        case SOUNDCONV_OGG:
            return RefillOggBuffer(converter);
        case SOUNDCONV_DECODED_IMAGE:
            return RefillDecodedImage(converter);
        default:
            return -1;
    }
}

void PutLittleEndian32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Reads everything the converter delivers into a block that grows up to limit bytes.
int ReadAllConverted(SOUNDCONVERTER* converter, std::int32_t limit, std::uint8_t** pcm, std::int32_t* size) {
    // Growth runs from min(limit, 8 MiB) by doubling up to limit. For example, a 20 MiB limit
    // gives 8, then 16, then 20 MiB.
    std::int32_t capacity = std::min(limit, kWholePcmFirstBlockBytes);
    auto* block = static_cast<std::uint8_t*>(
        AllocTrackedMemory(static_cast<std::size_t>(capacity), __FILE__, __LINE__));
    if (block == nullptr) return -1;
    std::int32_t filled = 0;
    for (;;) {
        const std::int32_t got = ReadConvertedSound(converter, block + filled, capacity - filled);
        // At the end or on an error, reading stops and what was read so far is kept as the result.
        if (got <= 0) break;
        filled += got;
        // Only a completely filled block grows.
        if (filled < capacity) continue;
        // A full block at the limit ends the read, even if the converter could deliver more.
        if (capacity == limit) break;
        const std::int32_t grown =
            static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{capacity} * 2, limit));
        auto* larger = static_cast<std::uint8_t*>(
            ReallocTrackedMemory(block, static_cast<std::size_t>(grown), __FILE__, __LINE__));
        if (larger == nullptr) {
            // If growing fails, the old block and everything read into it are freed.
            FreeTrackedMemory(block);
            return -1;
        }
        block = larger;
        capacity = grown;
    }
    *pcm = block;
    *size = filled;
    return 0;
}

}  // namespace

int SetUpSoundConverter(SOUNDCONVERTER* converter, const STREAMSOURCE* source, int disableMask,
                        int oggBytesPerSample, int vorbisfileChoice) {
    if (converter == nullptr || source == nullptr) return -1;
    // The whole record is zeroed first, so a method's setup starts from empty state.
    std::memset(static_cast<void*>(converter), 0, sizeof(*converter));
    converter->oggBytesPerSample = oggBytesPerSample;
    converter->vorbisfileChoice = vorbisfileChoice;
    converter->source = *source;
    // Rewinds before the first setup attempt as well as after each refusal.
    SeekSource(converter, 0);
    bool accepted = false;
    for (const CONVERTERMETHOD& method : kMethods) {
        if ((disableMask & method.skipBit) != 0) continue;
        if (method.setUp(converter) == 0) {
            accepted = true;
            break;
        }
        // A refusing method may have read part of the source, so the next one starts again at the
        // source's beginning.
        SeekSource(converter, 0);
    }
    if (!accepted) return -1;
    // setUp must be set before the buffer allocation, so that CloseSoundConverter runs the
    // method's close if that allocation fails.
    converter->setUp = 1;
    converter->buffer = static_cast<std::uint8_t*>(
        AllocTrackedMemory(static_cast<std::size_t>(std::max(converter->bufferSize, 1)), __FILE__, __LINE__));
    if (converter->buffer == nullptr) {
        CloseSoundConverter(converter);
        return -1;
    }
    converter->valid = 0;
    converter->readOffset = 0;
    converter->position = 0;
    converter->atEnd = 0;
    return 0;
}

std::int32_t ReadConvertedSound(SOUNDCONVERTER* converter, void* destination, std::int32_t count) {
    if (converter == nullptr || converter->setUp == 0) return -1;
    // After the end, reads return 0 until a seek clears atEnd.
    if (converter->atEnd != 0 || count <= 0) return 0;
    auto* out = static_cast<std::uint8_t*>(destination);
    std::int32_t delivered = 0;
    while (delivered < count) {
        if (converter->valid == 0) {
            converter->readOffset = 0;
            // A refill must leave valid positive. An error or zero bytes marks the end and returns
            // the partial count.
            if (RefillByMethod(converter) != 0 || converter->valid <= 0) {
                converter->valid = 0;
                converter->atEnd = 1;
                return delivered;
            }
        }
        const std::int32_t piece = std::min(converter->valid, count - delivered);
        std::memcpy(out + delivered, converter->buffer + converter->readOffset,
                    static_cast<std::size_t>(piece));
        converter->readOffset += piece;
        // position counts the output bytes delivered so far; the seek tolerance compares against
        // it.
        converter->position += piece;
        converter->valid -= piece;
        delivered += piece;
    }
    return delivered;
}

int SeekConvertedSound(SOUNDCONVERTER* converter, std::int32_t frame) {
    if (converter == nullptr || converter->setUp == 0 || frame < 0) return -1;
    // The target is in bytes. For example, frame 1000 at blockAlign 4 is 4000, and a position of
    // 3990 is within 15 bytes, so nothing seeks.
    const std::int64_t target = std::int64_t{frame} * converter->outputFormat.blockAlign;
    if (target > INT32_MAX) return -1;
    if (std::llabs(target - converter->position) <= kSeekToleranceBytes) return 0;
    int result = -1;
    switch (converter->method) {
        case SOUNDCONV_WAVE_PCM:
            result = SeekWavePcm(converter, frame);
            break;
        case SOUNDCONV_ACM:
            result = SeekAcm(converter, frame);
            break;
        case SOUNDCONV_OGG:
            result = SeekOggSource(converter, frame);
            break;
        case SOUNDCONV_DECODED_IMAGE:
            result = SeekDecodedImage(converter, frame);
            break;
        default:
            return -1;
    }
    // atEnd is cleared even when the method's seek fails.
    converter->atEnd = 0;
    return result;
}

std::int32_t GetConvertedSoundSize(SOUNDCONVERTER* converter) {
    if (converter == nullptr || converter->setUp == 0) return 0;
    switch (converter->method) {
        case SOUNDCONV_WAVE_PCM:
            return GetWavePcmSize(converter);
        case SOUNDCONV_ACM:
            return GetAcmPcmSize(converter);
        case SOUNDCONV_OGG:
            return GetOggPcmSize(converter);
        case SOUNDCONV_DECODED_IMAGE:
            return converter->area.image.bytes;
        default:
            return 0;
    }
}

int GetConverterFormat(const SOUNDCONVERTER* converter, SOUNDFORMAT* format) {
    *format = converter->outputFormat;
    return 0;
}

int ConvertWholeSoundToPcm(SOUNDCONVERTER* converter, SOUNDFORMAT* format, std::uint8_t** pcm,
                           std::int32_t* size) {
    if (converter == nullptr || converter->setUp == 0) return -1;
    const std::int32_t total = GetConvertedSoundSize(converter);
    // A negative size or a failed rewind to frame 0 ends the conversion before anything is
    // allocated.
    if (total < 0 || SeekConvertedSound(converter, 0) != 0) return -1;
    std::uint8_t* block = nullptr;
    std::int32_t bytes = 0;
    // When both the source and the output are plain PCM, the bytes can be copied straight from the
    // source at dataPosition, bypassing the converter buffer.
    const bool plainPcm =
        converter->method == SOUNDCONV_WAVE_PCM &&
        converter->outputFormat.formatTag == plat::kWaveFormatPcm &&
        reinterpret_cast<const SOUNDFORMAT*>(converter->area.wave.sourceFormat)->formatTag ==
            plat::kWaveFormatPcm;
    if (plainPcm) {
        block = static_cast<std::uint8_t*>(
            AllocTrackedMemory(static_cast<std::size_t>(total), __FILE__, __LINE__));
        if (block == nullptr) return -1;
        // The data size was clamped to the stream when the converter was set up, so it is all there.
        if (SeekSource(converter, converter->dataPosition) != 0 ||
            !ReadSourceExactly(converter, block, total)) {
            FreeTrackedMemory(block);
            return -1;
        }
        bytes = total;
    } else if (ReadAllConverted(converter, total, &block, &bytes) != 0) {
        return -1;
    }
    *format = converter->outputFormat;
    *pcm = block;
    *size = bytes;
    return 0;
}

int CloseSoundConverter(SOUNDCONVERTER* converter) {
    if (converter == nullptr || converter->setUp == 0) return -1;
    FreeTrackedMemory(converter->buffer);
    converter->buffer = nullptr;
    switch (converter->method) {
        case SOUNDCONV_WAVE_PCM:
            CloseWavePcmConversion(converter);
            break;
        case SOUNDCONV_ACM:
            CloseAcmConversion(converter);
            break;
        case SOUNDCONV_OGG:
            CloseOggConversion(converter);
            break;
        case SOUNDCONV_DECODED_IMAGE:
            CloseDecodedImage(converter);
            break;
        default:
            break;
    }
    converter->setUp = 0;
    return 0;
}

int BuildWaveImage(std::uint8_t** image, std::int32_t* size, const void* format, std::int32_t formatSize,
                   const void* data, std::int32_t dataSize) {
    // The sum is taken in 64 bits, so sizes near INT32_MAX cannot overflow before the range check.
    const std::int64_t total = std::int64_t{formatSize} + dataSize + kWaveImageOverheadBytes;
    std::uint8_t* block = nullptr;
    if (formatSize >= 0 && dataSize >= 0 && total <= INT32_MAX) {
        block = static_cast<std::uint8_t*>(
            AllocTrackedMemory(static_cast<std::size_t>(total), __FILE__, __LINE__));
    }
    // Negative sizes, an oversized total or a failed allocation all log the allocation message and
    // return the log call's result.
    if (block == nullptr) return WriteLogText("仮WAVEファイルイメージ用のメモリ確保に失敗しました\n");
    std::memcpy(block, "RIFF", 4);
    // The RIFF size counts everything after its own 8-byte tag and size field.
    PutLittleEndian32(block + 4, static_cast<std::uint32_t>(total - 8));
    std::memcpy(block + 8, "WAVEfmt ", 8);
    PutLittleEndian32(block + 16, static_cast<std::uint32_t>(formatSize));
    std::memcpy(block + 20, format, static_cast<std::size_t>(formatSize));
    // The data chunk follows the format bytes directly, at 20 + formatSize.
    std::uint8_t* dataChunk = block + 20 + formatSize;
    std::memcpy(dataChunk, "data", 4);
    PutLittleEndian32(dataChunk + 4, static_cast<std::uint32_t>(dataSize));
    // Empty data skips the copy, so a null data pointer is never passed to memcpy.
    if (dataSize != 0) std::memcpy(dataChunk + 8, data, static_cast<std::size_t>(dataSize));
    *image = block;
    *size = static_cast<std::int32_t>(total);
    return 0;
}

// Copies the sound system's current load settings into params as a whole.
void CopySoundLoadSettings(SOUNDLOADPARAMS* params) {
    *params = g_soundSystem.loadSettings;
}

}  // namespace vorna
