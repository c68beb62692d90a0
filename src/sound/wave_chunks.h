// Internal to the sound converter: the chunk layout of RIFF WAVE files as the WAVE methods read it.
#pragma once

#include <cstdint>

#include "sound/sound_converter.h"

namespace vorna {

inline constexpr int kFormatBodyMinBytes = 16;

struct WAVECHUNKS {
    std::int32_t fmtPosition;
    std::int32_t fmtSize;
    std::uint8_t fmtBody[kMaxFormatBodyBytes];
    std::int32_t dataPosition;
    std::int32_t dataSize;  // clamped to the bytes the stream holds after the data position
};

// From the stream's start: "RIFF", "WAVE", chunks (with their pad bytes) skipped up to "fmt ", whose body
// (16 bytes up to kMaxFormatBodyBytes) is read, then chunks skipped up to "data". The stream is left at the
// first data byte. 0, or -1 for any other layout and for a chunk that runs past the stream's end.
int ReadWaveChunks(SOUNDCONVERTER* converter, WAVECHUNKS* chunks);

// The first 18 bytes of a format body as a SOUNDFORMAT; a 16-byte body gets its bits per sample from
// the block align and no extra size. An extensible format whose sub-format is PCM or float becomes that
// plain format, with no extra size; any other sub-format keeps the extensible tag.
SOUNDFORMAT FormatOfBody(const WAVECHUNKS& chunks);
// Every count of the format is non-zero; for PCM and float data the bytes a second are then recomputed
// from the rate and the block align (false when that does not fit).
bool ValidateWaveFormat(SOUNDFORMAT* format);
// PCM and float: the tags the WAVE PCM method reads itself, which no conversion stream takes.
bool IsPlainWaveTag(std::uint16_t formatTag);
// A WAVE format no method converts, or whose fields disagree: logged with its tag, channels, rate and
// block align; -1.
int RefuseWaveFormat(const SOUNDFORMAT& format);

}  // namespace vorna
