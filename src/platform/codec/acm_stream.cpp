/*
 * Implements the conversion-stream entry points over the codecs; a stream is a heap AcmStreamState
 * holding the opened codec and the PCM destination format. AcmFormatSuggest and AcmStreamOpen both
 * derive the expected PCM from the source with PcmFormatFor, so open accepts only a destination
 * that suggest would give. Headers pass through prepare, convert and unprepare, and the prepared
 * status bit is checked by both convert and unprepare. AcmStreamSize forwards to the codec's size
 * estimates in either direction.
 */
#include "platform/codec/acm_stream.h"

#include <algorithm>
#include <new>

#include "platform/codec/acm_codec.h"
#include "platform/codec/wave_block_format.h"

namespace plat {

struct AcmStreamState {
    std::unique_ptr<detail::AcmCodec> codec;
    WaveFormat destination;
};

namespace {

constexpr std::uint16_t kOutputBits = 16;

bool IsConvertibleSource(const WaveFormat* source) {
    return source != nullptr && detail::CanConvert(*source);
}

WaveFormat PcmFormatFor(const WaveFormat& source) {
    WaveFormat pcm{};
    pcm.formatTag = kWaveFormatPcm;
    pcm.channels = source.channels;
    pcm.samplesPerSec = source.samplesPerSec;
    pcm.bitsPerSample = kOutputBits;
    // With two channels, blockAlign is 2 * 16 / 8 = 4 bytes, and at 44100 Hz avgBytesPerSec is
    // 176400.
    pcm.blockAlign = static_cast<std::uint16_t>(source.channels * kOutputBits / 8);
    pcm.avgBytesPerSec = pcm.samplesPerSec * pcm.blockAlign;
    pcm.extraSize = 0;
    return pcm;
}

// avgBytesPerSec and extraSize are not compared, so a destination that differs only in those is
// still accepted.
bool IsSamePcm(const WaveFormat& a, const WaveFormat& b) {
    return a.formatTag == b.formatTag && a.channels == b.channels && a.samplesPerSec == b.samplesPerSec &&
           a.bitsPerSample == b.bitsPerSample && a.blockAlign == b.blockAlign;
}

// The caller-set size must cover the whole struct before any field past size is read.
bool IsUsableHeader(const AcmStreamHeader* header) {
    return header != nullptr && header->size >= sizeof(AcmStreamHeader);
}

}  // namespace

AcmResult AcmFormatSuggest(void*, const WaveFormat* source, WaveFormat* destination,
                           std::uint32_t destinationBytes, std::uint32_t flags) {
    if (destination == nullptr || destinationBytes < sizeof(WaveFormat)) return kAcmErrInvalidParam;
    if (!IsConvertibleSource(source)) return kAcmErrNotPossible;
    const WaveFormat pcm = PcmFormatFor(*source);
    // Each flag makes the caller's value in that field binding. A mismatch refuses rather than
    // overwrites, so only values equal to the derived PCM pass.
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
    // A query may pass no handle, since nothing is created.
    if ((stream == nullptr && !query) || destination == nullptr) return kAcmErrInvalidParam;
    if (!IsConvertibleSource(source) || !IsSamePcm(PcmFormatFor(*source), *destination))
        return kAcmErrNotPossible;
    if (query) return kAcmOk;
    *stream = nullptr;
    // The handle was cleared first, so a codec that cannot be opened leaves null in the caller's
    // handle.
    std::unique_ptr<detail::AcmCodec> codec = detail::OpenAcmCodec(*source);
    if (codec == nullptr) return kAcmErrNotPossible;
    *stream = new (std::nothrow) AcmStreamState{std::move(codec), *destination};
    // If allocation fails, the initializer is not evaluated, so codec still owns the decoder and
    // frees it on return.
    return *stream == nullptr ? kAcmErrNoMemory : kAcmOk;
}

AcmResult AcmStreamClose(AcmStream stream, std::uint32_t) {
    if (stream == nullptr) return kAcmErrInvalidHandle;
    delete stream;
    return kAcmOk;
}

AcmResult AcmMetrics(void*, std::uint32_t metric, void* value) {
    if (value == nullptr) return kAcmErrInvalidParam;
    if (metric != kAcmMetricMaxSizeFormat) return kAcmErrNotPossible;
    *static_cast<std::uint32_t*>(value) =
        std::max<std::uint32_t>(sizeof(MpegLayer3WaveFormat), detail::kMsAdpcmFormatBytes);
    return kAcmOk;
}

AcmResult AcmStreamPrepareHeader(AcmStream stream, AcmStreamHeader* header, std::uint32_t) {
    if (stream == nullptr) return kAcmErrInvalidHandle;
    if (!IsUsableHeader(header)) return kAcmErrInvalidParam;
    // Setting prepared while clearing done means done only reflects a convert made since this
    // prepare.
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
    // Capacity is rounded down to whole output frames, as Convert requires. For example, 4099
    // bytes with blockAlign 4 gives 4096.
    const std::uint32_t capacity = header->destinationLength / blockAlign * blockAlign;
    stream->codec->Convert(header->source, header->sourceLength, header->destination, capacity,
                           &header->sourceLengthUsed, &header->destinationLengthUsed);
    header->status |= kAcmHeaderDone;
    return kAcmOk;
}

AcmResult AcmStreamUnprepareHeader(AcmStream stream, AcmStreamHeader* header, std::uint32_t) {
    if (stream == nullptr) return kAcmErrInvalidHandle;
    if (!IsUsableHeader(header)) return kAcmErrInvalidParam;
    if ((header->status & kAcmHeaderPrepared) == 0) return kAcmErrUnprepared;
    // Only the prepared bit is cleared; done is left as it is.
    header->status &= ~kAcmHeaderPrepared;
    return kAcmOk;
}

AcmResult AcmStreamSize(AcmStream stream, std::uint32_t inputBytes, std::uint32_t* outputBytes,
                        std::uint32_t flags) {
    if (stream == nullptr) return kAcmErrInvalidHandle;
    if (outputBytes == nullptr) return kAcmErrInvalidParam;
    std::uint64_t size = 0;
    bool known = false;
    // flags must equal one of the two values exactly; any other combination is refused as an
    // invalid flag.
    if (flags == kAcmStreamSizeSource) {
        known = stream->codec->PcmBytesFor(inputBytes, &size);
    } else if (flags == kAcmStreamSizeDestination) {
        known = stream->codec->SourceBytesFor(inputBytes, &size);
    } else {
        return kAcmErrInvalidFlag;
    }
    // An estimate past 32 bits is refused rather than truncated.
    if (!known || size > UINT32_MAX) return kAcmErrNotPossible;
    *outputBytes = static_cast<std::uint32_t>(size);
    return kAcmOk;
}

}  // namespace plat
