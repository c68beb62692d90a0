#include "platform/codec/wave_block_format.h"

#include <iterator>

#include "platform/codec/acm_stream.h"

namespace plat::detail {

namespace {

constexpr std::uint16_t kMaxChannels = 2;
constexpr std::uint32_t kMaxRate = 192000;
constexpr std::uint16_t kAdpcmBits = 4;
constexpr std::uint16_t kCompandedBits = 8;
// MS ADPCM: each block starts, per channel, with a predictor index, a delta and two samples (7 bytes), the
// two samples being the block's first output. The seven predictor pairs are the table every encoder writes.
constexpr std::uint32_t kMsAdpcmHeaderBytes = 7;
constexpr std::uint32_t kMsAdpcmHeaderSamples = 2;
constexpr std::int16_t kMsAdpcmCoefficients[][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                    {240, 0}, {460, -208}, {392, -232}};
constexpr std::uint16_t kMsAdpcmCoefficientCount = std::size(kMsAdpcmCoefficients);
constexpr std::uint16_t kMsAdpcmFixedExtraBytes = 4;
// IMA ADPCM: per channel a sample and a step index (4 bytes) head each block, then words of eight samples
// of one channel, channel after channel.
constexpr std::uint32_t kImaAdpcmHeaderBytes = 4;
constexpr std::uint32_t kImaAdpcmBytesPerWord = 4;
constexpr std::uint32_t kImaAdpcmSamplesPerWord = 8;
// GSM 6.10 as desktop systems store it: two 160-sample frames packed into 65 bytes.
constexpr std::uint16_t kGsmBlockAlign = 65;
constexpr std::uint32_t kGsmSamplesPerBlock = 320;
constexpr std::uint16_t kSamplesPerBlockBytes = 2;
static_assert(sizeof(WaveFormat) + kMsAdpcmFixedExtraBytes + sizeof(kMsAdpcmCoefficients) ==
              kMsAdpcmFormatBytes);

const std::uint8_t* ExtraBytes(const WaveFormat& format) {
    return reinterpret_cast<const std::uint8_t*>(&format) + sizeof(WaveFormat);
}

std::uint16_t ExtraU16(const WaveFormat& format, std::size_t offset) {
    const std::uint8_t* bytes = ExtraBytes(format) + offset;
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

bool HasStandardMsAdpcmCoefficients(const WaveFormat& format) {
    if (ExtraU16(format, 2) != kMsAdpcmCoefficientCount) return false;
    for (std::uint16_t i = 0; i < kMsAdpcmCoefficientCount; ++i) {
        const std::size_t at = kMsAdpcmFixedExtraBytes + i * sizeof(kMsAdpcmCoefficients[0]);
        if (static_cast<std::int16_t>(ExtraU16(format, at)) != kMsAdpcmCoefficients[i][0] ||
            static_cast<std::int16_t>(ExtraU16(format, at + 2)) != kMsAdpcmCoefficients[i][1]) {
            return false;
        }
    }
    return true;
}

// Only the standard predictor table decodes: a block naming any other predictor could not be decoded.
bool ReadMsAdpcm(const WaveFormat& format, WaveBlockLayout* layout) {
    constexpr std::uint16_t kExtraBytes =
        kMsAdpcmFixedExtraBytes + kMsAdpcmCoefficientCount * sizeof(kMsAdpcmCoefficients[0]);
    const std::uint32_t headerBytes = kMsAdpcmHeaderBytes * format.channels;
    if (format.bitsPerSample != kAdpcmBits || format.extraSize < kExtraBytes ||
        format.blockAlign < headerBytes || !HasStandardMsAdpcmCoefficients(format)) {
        return false;
    }
    // Each byte past the headers holds two samples.
    layout->samplesPerBlock = (format.blockAlign - headerBytes) * 2 / format.channels + kMsAdpcmHeaderSamples;
    return ExtraU16(format, 0) == layout->samplesPerBlock;
}

bool ReadImaAdpcm(const WaveFormat& format, WaveBlockLayout* layout) {
    const std::uint32_t headerBytes = kImaAdpcmHeaderBytes * format.channels;
    const std::uint32_t wordGroupBytes = kImaAdpcmBytesPerWord * format.channels;
    if (format.bitsPerSample != kAdpcmBits || format.extraSize < kSamplesPerBlockBytes ||
        format.blockAlign <= headerBytes || (format.blockAlign - headerBytes) % wordGroupBytes != 0) {
        return false;
    }
    // The header's sample is the block's first output frame.
    layout->samplesPerBlock =
        (format.blockAlign - headerBytes) / wordGroupBytes * kImaAdpcmSamplesPerWord + 1;
    return ExtraU16(format, 0) == layout->samplesPerBlock;
}

bool ReadCompanded(const WaveFormat& format, WaveBlockLayout* layout) {
    layout->samplesPerBlock = 1;
    return format.bitsPerSample == kCompandedBits && format.blockAlign == format.channels;
}

bool ReadGsm610(const WaveFormat& format, WaveBlockLayout* layout) {
    layout->samplesPerBlock = kGsmSamplesPerBlock;
    return format.channels == 1 && format.blockAlign == kGsmBlockAlign &&
           format.extraSize >= kSamplesPerBlockBytes && ExtraU16(format, 0) == kGsmSamplesPerBlock;
}

}  // namespace

bool ReadWaveBlockLayout(const WaveFormat& format, WaveBlockLayout* layout) {
    if (format.channels == 0 || format.channels > kMaxChannels || format.samplesPerSec == 0 ||
        format.samplesPerSec > kMaxRate) {
        return false;
    }
    *layout = {format.formatTag,  format.channels,      format.samplesPerSec,
               format.blockAlign, format.bitsPerSample, 0};
    switch (format.formatTag) {
        case kWaveFormatMsAdpcm:
            return ReadMsAdpcm(format, layout);
        case kWaveFormatImaAdpcm:
            return ReadImaAdpcm(format, layout);
        case kWaveFormatALaw:
        case kWaveFormatMuLaw:
            return ReadCompanded(format, layout);
        case kWaveFormatGsm610:
            return ReadGsm610(format, layout);
        default:
            return false;
    }
}

}  // namespace plat::detail
