#include "platform/codec/acm_stream.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "platform/codec/mpeg_decoder.h"

namespace plat {

struct AcmStreamState {
    mpg123_handle* decoder;
    WaveFormat source;
    WaveFormat destination;
    bool broken;  // the decoder failed: the rest of the input is taken and gives nothing
};

namespace {

constexpr std::uint32_t kMpegRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr std::uint32_t kLowestMpeg1Rate = 32000;
constexpr std::uint32_t kMpeg1SamplesPerFrame = 1152;
constexpr std::uint32_t kMpeg2SamplesPerFrame = 576;
constexpr std::uint16_t kOutputBits = 16;
// The shortest MPEG audio frame (layer III, 8 kbit/s at 24 kHz).
constexpr std::uint32_t kMinFrameBytes = 24;

bool IsMpegRate(std::uint32_t rate) {
    return std::ranges::find(kMpegRates, rate) != std::ranges::end(kMpegRates);
}

bool IsConvertibleSource(const WaveFormat* source) {
    return source != nullptr && source->formatTag == kWaveFormatMpegLayer3 &&
           (source->channels == 1 || source->channels == 2) && IsMpegRate(source->samplesPerSec);
}

WaveFormat PcmFormatFor(const WaveFormat& source) {
    WaveFormat pcm{};
    pcm.formatTag = kWaveFormatPcm;
    pcm.channels = source.channels;
    pcm.samplesPerSec = source.samplesPerSec;
    pcm.bitsPerSample = kOutputBits;
    pcm.blockAlign = static_cast<std::uint16_t>(source.channels * kOutputBits / 8);
    pcm.avgBytesPerSec = pcm.samplesPerSec * pcm.blockAlign;
    pcm.extraSize = 0;
    return pcm;
}

bool IsSamePcm(const WaveFormat& a, const WaveFormat& b) {
    return a.formatTag == b.formatTag && a.channels == b.channels && a.samplesPerSec == b.samplesPerSec &&
           a.bitsPerSample == b.bitsPerSample && a.blockAlign == b.blockAlign;
}

bool IsUsableHeader(const AcmStreamHeader* header) {
    return header != nullptr && header->size >= sizeof(AcmStreamHeader);
}

// Hands out decoded PCM into out[filled..capacity); stops when the decoder wants input or out is full.
void DrainDecoder(AcmStreamState& stream, std::uint8_t* out, std::uint32_t capacity, std::uint32_t* filled) {
    while (!stream.broken && *filled < capacity) {
        std::size_t done = 0;
        const int result = mpg123_read(stream.decoder, out + *filled, capacity - *filled, &done);
        *filled += static_cast<std::uint32_t>(done);
        if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && done != 0)) continue;
        if (result != MPG123_OK && result != MPG123_NEED_MORE && result != MPG123_DONE) stream.broken = true;
        return;
    }
}

}  // namespace

AcmResult AcmFormatSuggest(void*, const WaveFormat* source, WaveFormat* destination,
                           std::uint32_t destinationBytes, std::uint32_t flags) {
    if (destination == nullptr || destinationBytes < sizeof(WaveFormat)) return kAcmErrInvalidParam;
    if (!IsConvertibleSource(source)) return kAcmErrNotPossible;
    const WaveFormat pcm = PcmFormatFor(*source);
    if (((flags & kAcmFormatSuggestTag) != 0 && destination->formatTag != pcm.formatTag) ||
        ((flags & kAcmFormatSuggestChannels) != 0 && destination->channels != pcm.channels) ||
        ((flags & kAcmFormatSuggestRate) != 0 && destination->samplesPerSec != pcm.samplesPerSec) ||
        ((flags & kAcmFormatSuggestBits) != 0 && destination->bitsPerSample != pcm.bitsPerSample)) {
        return kAcmErrNotPossible;
    }
    *destination = pcm;
    return kAcmOk;
}

AcmResult AcmStreamOpen(AcmStream* stream, void*, const WaveFormat* source, const WaveFormat* destination,
                        void*, std::uintptr_t, std::uintptr_t, std::uint32_t flags) {
    const bool query = (flags & kAcmStreamOpenQuery) != 0;
    if ((stream == nullptr && !query) || destination == nullptr) return kAcmErrInvalidParam;
    if (!IsConvertibleSource(source) || !IsSamePcm(PcmFormatFor(*source), *destination))
        return kAcmErrNotPossible;
    if (query) return kAcmOk;
    *stream = nullptr;
    mpg123_handle* decoder = detail::OpenFeedDecoder();
    if (decoder == nullptr) return kAcmErrNoMemory;
    detail::FixDecoderFormat(decoder, source->samplesPerSec, source->channels);
    *stream = new (std::nothrow) AcmStreamState{decoder, *source, *destination, false};
    if (*stream == nullptr) {
        mpg123_delete(decoder);
        return kAcmErrNoMemory;
    }
    return kAcmOk;
}

AcmResult AcmStreamClose(AcmStream stream, std::uint32_t) {
    if (stream == nullptr) return kAcmErrInvalidHandle;
    mpg123_delete(stream->decoder);
    delete stream;
    return kAcmOk;
}

AcmResult AcmMetrics(void*, std::uint32_t metric, void* value) {
    if (value == nullptr) return kAcmErrInvalidParam;
    if (metric != kAcmMetricMaxSizeFormat) return kAcmErrNotPossible;
    *static_cast<std::uint32_t*>(value) = sizeof(MpegLayer3WaveFormat);
    return kAcmOk;
}

AcmResult AcmStreamPrepareHeader(AcmStream stream, AcmStreamHeader* header, std::uint32_t) {
    if (stream == nullptr) return kAcmErrInvalidHandle;
    if (!IsUsableHeader(header)) return kAcmErrInvalidParam;
    header->status = (header->status | kAcmHeaderPrepared) & ~kAcmHeaderDone;
    return kAcmOk;
}

AcmResult AcmStreamConvert(AcmStream stream, AcmStreamHeader* header, std::uint32_t) {
    if (stream == nullptr) return kAcmErrInvalidHandle;
    if (!IsUsableHeader(header)) return kAcmErrInvalidParam;
    if ((header->status & kAcmHeaderPrepared) == 0) return kAcmErrUnprepared;
    if ((header->source == nullptr && header->sourceLength != 0) ||
        (header->destination == nullptr && header->destinationLength != 0)) {
        return kAcmErrInvalidParam;
    }
    const std::uint32_t blockAlign = stream->destination.blockAlign;
    const std::uint32_t capacity = header->destinationLength / blockAlign * blockAlign;
    const std::uint32_t frameOutput = kMpeg1SamplesPerFrame * blockAlign;
    std::uint32_t filled = 0;
    std::uint32_t used = 0;
    DrainDecoder(*stream, header->destination, capacity, &filled);
    // Input is taken in pieces too small to complete more frames than the room left can hold, so everything
    // the input taken gives is in the destination when the call returns.
    while (!stream->broken && used < header->sourceLength) {
        const std::uint32_t roomFrames = (capacity - filled) / frameOutput;
        if (roomFrames < 2) break;
        const std::uint32_t piece = std::min(header->sourceLength - used, (roomFrames - 1) * kMinFrameBytes);
        if (mpg123_feed(stream->decoder, header->source + used, piece) != MPG123_OK) stream->broken = true;
        used += piece;
        DrainDecoder(*stream, header->destination, capacity, &filled);
    }
    // A decoder that failed takes the rest of the input and gives nothing more.
    header->sourceLengthUsed = stream->broken ? header->sourceLength : used;
    header->destinationLengthUsed = filled;
    header->status |= kAcmHeaderDone;
    return kAcmOk;
}

AcmResult AcmStreamUnprepareHeader(AcmStream stream, AcmStreamHeader* header, std::uint32_t) {
    if (stream == nullptr) return kAcmErrInvalidHandle;
    if (!IsUsableHeader(header)) return kAcmErrInvalidParam;
    if ((header->status & kAcmHeaderPrepared) == 0) return kAcmErrUnprepared;
    header->status &= ~kAcmHeaderPrepared;
    return kAcmOk;
}

AcmResult AcmStreamSize(AcmStream stream, std::uint32_t inputBytes, std::uint32_t* outputBytes,
                        std::uint32_t flags) {
    if (stream == nullptr) return kAcmErrInvalidHandle;
    if (outputBytes == nullptr) return kAcmErrInvalidParam;
    const std::uint64_t sourceRate = stream->source.avgBytesPerSec;
    const std::uint64_t pcmRate = stream->destination.avgBytesPerSec;
    if (sourceRate == 0) return kAcmErrNotPossible;
    std::uint64_t size = 0;
    if (flags == kAcmStreamSizeSource) {
        const std::uint64_t blockAlign = stream->destination.blockAlign;
        const std::uint64_t spareFrame =
            (stream->source.samplesPerSec >= kLowestMpeg1Rate ? kMpeg1SamplesPerFrame
                                                              : kMpeg2SamplesPerFrame) *
            blockAlign;
        const std::uint64_t proportional = (inputBytes * pcmRate + sourceRate - 1) / sourceRate;
        size = (proportional + blockAlign - 1) / blockAlign * blockAlign + spareFrame;
    } else if (flags == kAcmStreamSizeDestination) {
        size = static_cast<std::uint64_t>(inputBytes) * sourceRate / pcmRate;
    } else {
        return kAcmErrInvalidFlag;
    }
    if (size > UINT32_MAX) return kAcmErrNotPossible;
    *outputBytes = static_cast<std::uint32_t>(size);
    return kAcmOk;
}

}  // namespace plat
