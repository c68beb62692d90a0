#include "platform/codec/acm_mpeg_codec.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "platform/codec/acm_stream.h"
#include "platform/codec/mpeg_decoder.h"

namespace plat::detail {

namespace {

constexpr std::uint32_t kMpegRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr std::uint32_t kLowestMpeg1Rate = 32000;
constexpr std::uint32_t kMpeg1SamplesPerFrame = 1152;
constexpr std::uint32_t kMpeg2SamplesPerFrame = 576;
constexpr std::uint32_t kOutputBlockAlignPerChannel = 2;
// The shortest MPEG audio frame (layer III, 8 kbit/s at 24 kHz).
constexpr std::uint32_t kMinFrameBytes = 24;
// MPEG audio bit rates in bytes a second, over every layer (the engine gives files of any layer this tag):
// 32 to 448 kbit/s for MPEG-1, 8 to 256 kbit/s below its rates.
constexpr std::uint32_t kMpeg1ByteRates[] = {4000, 56000};
constexpr std::uint32_t kMpeg2ByteRates[] = {1000, 32000};

bool IsMpegRate(std::uint32_t rate) {
    return std::ranges::find(kMpegRates, rate) != std::ranges::end(kMpegRates);
}

// The byte rate sizes the PCM a stream is expected to give, so it must be one MPEG audio can have.
bool IsMpegByteRate(std::uint32_t rate, std::uint32_t bytesPerSecond) {
    const std::uint32_t* range = rate >= kLowestMpeg1Rate ? kMpeg1ByteRates : kMpeg2ByteRates;
    return bytesPerSecond >= range[0] && bytesPerSecond <= range[1];
}

class MpegCodec final : public AcmCodec {
  public:
    MpegCodec(mpg123_handle* decoder, const WaveFormat& source)
        : decoder_(decoder), source_(source), blockAlign_(source.channels * kOutputBlockAlignPerChannel) {}
    MpegCodec(const MpegCodec&) = delete;
    MpegCodec& operator=(const MpegCodec&) = delete;
    ~MpegCodec() override { mpg123_delete(decoder_); }

    void Convert(const std::uint8_t* source, std::uint32_t sourceBytes, std::uint8_t* destination,
                 std::uint32_t capacity, std::uint32_t* used, std::uint32_t* made) override {
        const std::uint32_t frameOutput = kMpeg1SamplesPerFrame * blockAlign_;
        std::uint32_t filled = 0;
        std::uint32_t taken = 0;
        Drain(destination, capacity, &filled);
        // Input is taken in pieces too small to complete more frames than the room left can hold, so
        // everything the input taken gives is in the destination when the call returns.
        while (!broken_ && taken < sourceBytes) {
            const std::uint32_t roomFrames = (capacity - filled) / frameOutput;
            if (roomFrames < 2) break;
            const std::uint32_t piece = std::min(sourceBytes - taken, (roomFrames - 1) * kMinFrameBytes);
            if (mpg123_feed(decoder_, source + taken, piece) != MPG123_OK) broken_ = true;
            taken += piece;
            Drain(destination, capacity, &filled);
        }
        // A decoder that failed takes the rest of the input and gives nothing more.
        *used = broken_ ? sourceBytes : taken;
        *made = filled;
    }

    // From the average rate, with a frame to spare.
    bool PcmBytesFor(std::uint64_t sourceBytes, std::uint64_t* pcmBytes) const override {
        const std::uint64_t sourceRate = source_.avgBytesPerSec;
        if (sourceRate == 0) return false;
        const std::uint64_t pcmRate = std::uint64_t{source_.samplesPerSec} * blockAlign_;
        const std::uint64_t spareFrame =
            (source_.samplesPerSec >= kLowestMpeg1Rate ? kMpeg1SamplesPerFrame : kMpeg2SamplesPerFrame) *
            blockAlign_;
        const std::uint64_t proportional = (sourceBytes * pcmRate + sourceRate - 1) / sourceRate;
        *pcmBytes = (proportional + blockAlign_ - 1) / blockAlign_ * blockAlign_ + spareFrame;
        return true;
    }

    bool SourceBytesFor(std::uint64_t pcmBytes, std::uint64_t* sourceBytes) const override {
        const std::uint64_t pcmRate = std::uint64_t{source_.samplesPerSec} * blockAlign_;
        if (source_.avgBytesPerSec == 0) return false;
        *sourceBytes = pcmBytes * source_.avgBytesPerSec / pcmRate;
        return true;
    }

  private:
    // Hands out decoded PCM into out[filled..capacity); stops when the decoder wants input or out is full.
    void Drain(std::uint8_t* out, std::uint32_t capacity, std::uint32_t* filled) {
        while (!broken_ && *filled < capacity) {
            std::size_t done = 0;
            const int result = mpg123_read(decoder_, out + *filled, capacity - *filled, &done);
            *filled += static_cast<std::uint32_t>(done);
            if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && done != 0)) continue;
            if (result != MPG123_OK && result != MPG123_NEED_MORE && result != MPG123_DONE) broken_ = true;
            return;
        }
    }

    mpg123_handle* decoder_;
    WaveFormat source_;
    std::uint32_t blockAlign_;
    bool broken_ = false;  // the decoder failed: the rest of the input is taken and gives nothing
};

}  // namespace

bool IsConvertibleMpeg(const WaveFormat& source) {
    return source.formatTag == kWaveFormatMpegLayer3 && (source.channels == 1 || source.channels == 2) &&
           IsMpegRate(source.samplesPerSec) && IsMpegByteRate(source.samplesPerSec, source.avgBytesPerSec);
}

std::unique_ptr<AcmCodec> OpenMpegCodec(const WaveFormat& source) {
    mpg123_handle* decoder = OpenFeedDecoder();
    if (decoder == nullptr) return nullptr;
    FixDecoderFormat(decoder, source.samplesPerSec, source.channels);
    std::unique_ptr<AcmCodec> codec(new (std::nothrow) MpegCodec(decoder, source));
    if (codec == nullptr) mpg123_delete(decoder);
    return codec;
}

}  // namespace plat::detail
