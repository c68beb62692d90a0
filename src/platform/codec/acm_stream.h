// Audio conversion streams in the form the engine's converter drives them: suggest a PCM format for a
// compressed one, open a stream between the two, and convert through prepared headers that say how much
// input was used and how much output was made. The compressed formats served are those a desktop system
// converts: MPEG layer III (MP3 files described by the engine, and WAVE files of that tag) with libmpg123,
// and the block codecs of WAVE files (MS and IMA ADPCM, A-law, µ-law, GSM 6.10) with libavcodec.
//
// Results: kAcmOk (0) or a non-zero kAcmErr* code.
#pragma once

#include <cstdint>

#include "platform/audio/wave_format.h"

namespace plat {

using AcmResult = std::uint32_t;
inline constexpr AcmResult kAcmOk = 0;
inline constexpr AcmResult kAcmErrInvalidHandle = 5;
inline constexpr AcmResult kAcmErrNoMemory = 7;
inline constexpr AcmResult kAcmErrInvalidFlag = 10;
inline constexpr AcmResult kAcmErrInvalidParam = 11;
inline constexpr AcmResult kAcmErrNotPossible = 512;
inline constexpr AcmResult kAcmErrUnprepared = 514;

inline constexpr std::uint32_t kAcmFormatSuggestTag = 0x00010000;
inline constexpr std::uint32_t kAcmFormatSuggestChannels = 0x00020000;
inline constexpr std::uint32_t kAcmFormatSuggestRate = 0x00040000;
inline constexpr std::uint32_t kAcmFormatSuggestBits = 0x00080000;
inline constexpr std::uint32_t kAcmStreamOpenQuery = 0x1;
inline constexpr std::uint32_t kAcmStreamOpenNonRealtime = 0x4;
inline constexpr std::uint32_t kAcmStreamConvertBlockAlign = 0x4;
inline constexpr std::uint32_t kAcmStreamSizeSource = 0x0;
inline constexpr std::uint32_t kAcmStreamSizeDestination = 0x1;
inline constexpr std::uint32_t kAcmMetricMaxSizeFormat = 50;

inline constexpr std::uint32_t kAcmHeaderDone = 0x00010000;
inline constexpr std::uint32_t kAcmHeaderPrepared = 0x00020000;

inline constexpr std::uint16_t kMpegLayer3IdMpeg = 1;

inline constexpr std::uint16_t kWaveFormatMsAdpcm = 0x0002;
inline constexpr std::uint16_t kWaveFormatALaw = 0x0006;
inline constexpr std::uint16_t kWaveFormatMuLaw = 0x0007;
inline constexpr std::uint16_t kWaveFormatImaAdpcm = 0x0011;
inline constexpr std::uint16_t kWaveFormatGsm610 = 0x0031;

// The WAVE description of MPEG layer III data (format tag 0x55).
struct __attribute__((packed)) MpegLayer3WaveFormat {
    WaveFormat wave;
    std::uint16_t id;
    std::uint32_t flags;
    std::uint16_t blockSize;
    std::uint16_t framesPerBlock;
    std::uint16_t codecDelay;
};
static_assert(sizeof(MpegLayer3WaveFormat) == 30);

struct AcmStreamHeader {
    std::uint32_t size;  // sizeof(AcmStreamHeader)
    std::uint32_t status;
    std::uintptr_t user;
    const std::uint8_t* source;
    std::uint32_t sourceLength;
    std::uint32_t sourceLengthUsed;
    std::uintptr_t sourceUser;
    std::uint8_t* destination;
    std::uint32_t destinationLength;
    std::uint32_t destinationLengthUsed;
    std::uintptr_t destinationUser;
    std::uintptr_t reserved[10];
};

struct AcmStreamState;
using AcmStream = AcmStreamState*;

// Fills destination (of destinationBytes, at least 18) with the PCM format a stream from source makes:
// 16-bit, the source's channels and rate. The flags name the fields the caller fixed in destination; only
// the PCM tag can be fixed. kAcmErrNotPossible for a source no stream can convert.
AcmResult AcmFormatSuggest(void* driver, const WaveFormat* source, WaveFormat* destination,
                           std::uint32_t destinationBytes, std::uint32_t flags);
// A source format's extra bytes (extraSize of them after the 18) are read: the caller's block must hold
// them. kAcmStreamOpenQuery only tests whether such a stream can be opened.
AcmResult AcmStreamOpen(AcmStream* stream, void* driver, const WaveFormat* source,
                        const WaveFormat* destination, void* filter, std::uintptr_t callback,
                        std::uintptr_t instance, std::uint32_t flags);
AcmResult AcmStreamClose(AcmStream stream, std::uint32_t flags);
// kAcmMetricMaxSizeFormat: the largest format description (bytes) a stream takes.
AcmResult AcmMetrics(void* object, std::uint32_t metric, void* value);
AcmResult AcmStreamPrepareHeader(AcmStream stream, AcmStreamHeader* header, std::uint32_t flags);
// Takes as much of the source as the destination has room to hold decoded and reports how much it took
// and made. Block codecs take whole blocks only (a partial block at the end of the data is never taken);
// MP3 needs room for at least two frames to take any.
AcmResult AcmStreamConvert(AcmStream stream, AcmStreamHeader* header, std::uint32_t flags);
AcmResult AcmStreamUnprepareHeader(AcmStream stream, AcmStreamHeader* header, std::uint32_t flags);
// kAcmStreamSizeSource: the PCM bytes that inputBytes of the source format give at most (block codecs:
// exactly, from the whole blocks; MP3: from its average rate, with a frame to spare);
// kAcmStreamSizeDestination: the source bytes that make outputBytes.
AcmResult AcmStreamSize(AcmStream stream, std::uint32_t inputBytes, std::uint32_t* outputBytes,
                        std::uint32_t flags);

}  // namespace plat
