// Method 0: RIFF WAVE files whose data is PCM, delivered as it is, or 32-bit float, delivered as 16-bit PCM.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory/tracked_memory.h"
#include "sound/converter_methods.h"
#include "sound/wave_chunks.h"

namespace vorna {

namespace {

constexpr std::uint16_t kFloatBits = 32;
constexpr std::uint16_t kMaxPcmBits = 32;
constexpr std::uint16_t kOutputBits = 16;
constexpr int kBitsPerByte = 8;
// Full scale: -1.0 gives -32768, while 1.0 and anything above give 32767.
constexpr float kFloatToSample = 32768.0f;

// sourceFormat holds the whole format body, and its first bytes are overwritten with the checked
// SOUNDFORMAT in SetUpWavePcmConversion.
const SOUNDFORMAT& SourceFormat(const SOUNDCONVERTER* converter) {
    return *reinterpret_cast<const SOUNDFORMAT*>(converter->area.wave.sourceFormat);
}

bool IsFloatSource(const SOUNDCONVERTER* converter) {
    return SourceFormat(converter).formatTag == plat::kWaveFormatIeeeFloat;
}

// Truncated toward zero and clamped; NaN, which has no value to clamp, is silence.
std::int16_t FloatToSample(float value) {
    if (std::isnan(value)) return 0;
    const float scaled = value * kFloatToSample;
    if (scaled >= INT16_MAX) return INT16_MAX;
    if (scaled <= INT16_MIN) return INT16_MIN;
    // Truncation: 0.5 gives 16384, and -0.00002 gives 0.
    return static_cast<std::int16_t>(scaled);
}

// Every frame holds one sample of each channel: PCM samples in whole bytes of up to 32 bits, float samples
// of 32 bits.
bool FieldsAgree(const SOUNDFORMAT& format) {
    if (format.formatTag == plat::kWaveFormatIeeeFloat)
        return format.bitsPerSample == kFloatBits &&
               format.blockAlign == format.channels * (kFloatBits / kBitsPerByte);
    // Sample bytes are rounded up: 24 bits take 3 bytes, so stereo has a block align of 6, and 12
    // bits take 2.
    const int sampleBytes = (format.bitsPerSample + kBitsPerByte - 1) / kBitsPerByte;
    return format.bitsPerSample != 0 && format.bitsPerSample <= kMaxPcmBits &&
           format.blockAlign == format.channels * sampleBytes;
}

SOUNDFORMAT FloatOutputFormat(const SOUNDFORMAT& source) {
    SOUNDFORMAT output{};
    output.formatTag = plat::kWaveFormatPcm;
    output.channels = source.channels;
    output.samplesPerSec = source.samplesPerSec;
    output.bitsPerSample = kOutputBits;
    output.blockAlign = static_cast<std::uint16_t>(source.channels * (kOutputBits / kBitsPerByte));
    // Stereo at 48000 Hz gives a block align of 4 and 192000 bytes a second.
    output.avgBytesPerSec = output.blockAlign * source.samplesPerSec;
    return output;
}

// Whole frames of the source for one second, but never more than the data holds: a header may claim any
// rate, and the buffer must not be sized by a claim the file cannot back. At least one frame.
std::int32_t SourceBufferBytes(const SOUNDFORMAT& source, std::int32_t dataSize) {
    // Rounded up to a frame: 10 data bytes with blocks of 4 give 3 frames. An empty data chunk
    // still gets 1 frame.
    const std::int64_t dataFrames = (std::int64_t{dataSize} + source.blockAlign - 1) / source.blockAlign;
    const std::int64_t frames = std::clamp<std::int64_t>(dataFrames, 1, source.samplesPerSec);
    return static_cast<std::int32_t>(frames * source.blockAlign);
}

std::int32_t RemainingSourceBytes(SOUNDCONVERTER* converter) {
    // Measured from the source position, so a seek also moves what remains. Past the end, this
    // gives 0.
    const std::int64_t used = std::int64_t{TellSource(converter)} - converter->dataPosition;
    const std::int64_t remaining = converter->dataSize - used;
    return remaining > 0 ? static_cast<std::int32_t>(remaining) : 0;
}

std::int32_t ReadSource(SOUNDCONVERTER* converter, void* destination, std::int32_t bytes) {
    const STREAMSOURCE& source = converter->source;
    // The element size is 1, so the count returned is in bytes.
    return static_cast<std::int32_t>(
        source.ops.read(destination, 1, static_cast<std::size_t>(bytes), source.stream));
}

int RefillFloat(SOUNDCONVERTER* converter, std::int32_t remaining) {
    WAVEPCMSTATE& wave = converter->area.wave;
    const std::int32_t wanted = std::min(remaining, wave.floatBufferSize);
    const std::int32_t got = ReadSource(converter, wave.floatBuffer, wanted);
    const int channels = SourceFormat(converter).channels;
    // Only whole frames are converted. With 4000 bytes read and stereo float (block align 8), that
    // is 500 frames, or 1000 samples, so valid is 2000.
    const std::int32_t samples = got / SourceFormat(converter).blockAlign * channels;
    if (samples <= 0) return -1;
    auto* out = reinterpret_cast<std::int16_t*>(converter->buffer);
    for (std::int32_t i = 0; i < samples; ++i) {
        float value = 0.0f;
        // Each float is copied out, so the buffer needs no float alignment.
        std::memcpy(&value, wave.floatBuffer + std::size_t{4} * i, sizeof(value));
        out[i] = FloatToSample(value);
    }
    converter->valid = samples * static_cast<std::int32_t>(sizeof(std::int16_t));
    return 0;
}

}  // namespace

int SetUpWavePcmConversion(SOUNDCONVERTER* converter) {
    WAVECHUNKS chunks{};
    if (ReadWaveChunks(converter, &chunks) != 0) return -1;
    SOUNDFORMAT source = FormatOfBody(chunks);
    // Any other tag, including an extensible one with another sub-format, returns -1 without a log
    // entry. Fields that fail the checks are logged by RefuseWaveFormat.
    if (!IsPlainWaveTag(source.formatTag)) return -1;
    if (!ValidateWaveFormat(&source) || !FieldsAgree(source)) return RefuseWaveFormat(source);
    const std::int32_t sourceBufferBytes = SourceBufferBytes(source, chunks.dataSize);
    SOUNDFORMAT output = source;
    std::int32_t bufferSize = sourceBufferBytes;
    WAVEPCMSTATE& wave = converter->area.wave;
    if (source.formatTag == plat::kWaveFormatIeeeFloat) {
        output = FloatOutputFormat(source);
        // The output buffer holds the same frames at 16 bits: 48000 Hz stereo float takes 384000
        // source bytes and 192000 output bytes.
        bufferSize = sourceBufferBytes / source.blockAlign * output.blockAlign;
        wave.floatBufferSize = sourceBufferBytes;
        wave.floatBuffer = static_cast<std::uint8_t*>(
            AllocTrackedMemory(static_cast<std::size_t>(wave.floatBufferSize), __FILE__, __LINE__));
        if (wave.floatBuffer == nullptr) return -1;
    }
    // The body is copied first, so its bytes past SOUNDFORMAT stay behind the corrected fields.
    std::memcpy(wave.sourceFormat, chunks.fmtBody, sizeof(wave.sourceFormat));
    std::memcpy(wave.sourceFormat, &source, sizeof(source));
    wave.sourceFormatSize = chunks.fmtSize;
    converter->outputFormat = output;
    converter->fmtPosition = chunks.fmtPosition;
    converter->fmtSize = chunks.fmtSize;
    converter->dataPosition = chunks.dataPosition;
    converter->dataSize = chunks.dataSize;
    converter->bufferSize = bufferSize;
    converter->method = SOUNDCONV_WAVE_PCM;
    return 0;
}

int RefillWavePcm(SOUNDCONVERTER* converter) {
    const std::int32_t remaining = RemainingSourceBytes(converter);
    // -1 tells the caller that the data chunk is used up.
    if (remaining == 0) return -1;
    if (IsFloatSource(converter)) return RefillFloat(converter, remaining);
    const std::int32_t got =
        ReadSource(converter, converter->buffer, std::min(remaining, converter->bufferSize));
    if (got <= 0) return -1;
    converter->valid = got;
    return 0;
}

int SeekWavePcm(SOUNDCONVERTER* converter, std::int32_t frame) {
    const std::int64_t sourceOffset = std::int64_t{frame} * SourceFormat(converter).blockAlign;
    // A frame past the data is clamped to its end. position counts output bytes: frame 1000 of
    // stereo float is source offset 8000 and position 4000.
    const std::int64_t clamped = std::min<std::int64_t>(sourceOffset, converter->dataSize);
    if (SeekSource(converter, converter->dataPosition + clamped) != 0) return -1;
    converter->position = static_cast<std::int32_t>(clamped / SourceFormat(converter).blockAlign *
                                                    converter->outputFormat.blockAlign);
    // Clearing valid and readOffset drops what was buffered before the seek, so the next refill
    // reads from the new place.
    converter->valid = 0;
    converter->readOffset = 0;
    return 0;
}

std::int32_t GetWavePcmSize(const SOUNDCONVERTER* converter) {
    if (!IsFloatSource(converter)) return converter->dataSize;
    // For float sources, the size counts output bytes: 8000 data bytes of stereo float give 4000.
    return converter->dataSize / SourceFormat(converter).blockAlign * converter->outputFormat.blockAlign;
}

void CloseWavePcmConversion(SOUNDCONVERTER* converter) {
    FreeTrackedMemory(converter->area.wave.floatBuffer);
    converter->area.wave.floatBuffer = nullptr;
}

}  // namespace vorna
