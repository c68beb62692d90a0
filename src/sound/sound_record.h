// The entry behind a sound handle: an ordinary sound (PCM copied into up to ten buffers that take turns)
// or a stream sound (one looping buffer refilled from up to three data parts while it plays).
#pragma once

#include <cstdint>

#include "core/file/stream.h"
#include "core/handle/handle_table.h"
#include "sound/sound_buffer.h"
#include "sound/sound_converter.h"

namespace vorna {

inline constexpr int kMaxSoundBuffers = 10;
inline constexpr int kMaxStreamParts = 3;
// The write position of a stream that has not made its first fill.
inline constexpr std::int32_t kStreamNotStarted = -800;

// Part types.
inline constexpr int STREAMPART_PCM_IMAGE = 0;   // decoded, kept as a WAVE image in memory
inline constexpr int STREAMPART_FILE_IMAGE = 2;  // the compressed file kept in memory
inline constexpr int STREAMPART_FILE = 3;        // decoded straight from the file stream

struct STREAMPART {
    std::int8_t loopCount;  // -1 repeats forever (from loopStart); n plays n further times
    std::int32_t type;
    std::uint8_t* data;  // WAVE image or file image; null for type 3
    std::int32_t dataSize;
    STREAMSOURCE source;
    std::int32_t loopStart;  // frame
    std::int32_t endFrame;   // -1: the end of the data
    SOUNDCONVERTER converter;
};

struct SOUNDRECORD {
    HANDLEHEAD head;
    std::int32_t suspended[kMaxSoundBuffers];
    std::int32_t wasPlaying[kMaxSoundBuffers];
    SOUNDBUFFER buffers[kMaxSoundBuffers];
    SOUNDFORMAT format;
    std::int32_t streamFlag;
    std::int32_t playType;
    std::int32_t unionOwner;  // -1: plays through its own buffer
    std::int32_t shareCount;
    std::int32_t bufferHolder;  // -1: none
    std::int32_t deletePending;
    std::int32_t streamBufferBytes;

    // Stream state.
    std::int32_t writePosition;  // kStreamNotStarted before the first fill
    std::int32_t refillPoint;
    STREAMPART parts[kMaxStreamParts];
    std::uint8_t partOwnsStream[kMaxStreamParts];
    std::int32_t partCount;
    std::int32_t currentPart;
    std::int32_t loopsDone;
    std::int32_t positionInPart;
    std::int32_t totalFrames;
    std::int32_t playedBytes;
    std::uint32_t lastCursor;
    std::uint8_t active;
    std::uint8_t endReached;
    std::uint8_t loopPending;
    std::uint8_t finished;
    std::int32_t loopStartBytes;
    std::uint32_t endPosition;
    std::uint32_t cursorAtEnd;
    std::uint32_t loopPoint;

    HANDLELINK streamLink;
    std::int32_t pcmBytes;
    std::uint8_t* pcm;
    std::int32_t* pcmReferences;
    std::int32_t bufferCount;
    std::int32_t currentBuffer;
    std::int32_t volume;  // 1/100 dB
    std::int32_t pan;
    std::int32_t frequency;
    std::uint8_t nextVolumeSet;
    std::uint8_t nextPanSet;
    std::uint8_t nextFrequencySet;
    std::int32_t nextVolume;
    std::int32_t nextPan;
    std::int32_t nextFrequency;
};

}  // namespace vorna
