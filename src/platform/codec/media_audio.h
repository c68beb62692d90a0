// Whole-file decoding of MPEG audio for the engine's last-resort path: lenient where the conversion
// streams are strict (free-format and MPEG 2.5 frames, damaged frames and junk between them are skipped
// or resynchronised over), decoding everything in one run and handing the PCM to a sink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/wave_format.h"

namespace plat {

enum class MediaDecodeResult { Ok, NoAudio, Aborted };

// Receives each piece of decoded PCM in order.
using MediaSampleSink = void (*)(const std::uint8_t* data, std::uint32_t bytes, void* user);
// Asked between pieces; false abandons the decode.
using MediaKeepGoing = bool (*)(void* user);

// format receives the PCM format (16-bit, the stream's first rate and channel count; later changes are
// converted to it). NoAudio when nothing decodable was found.
MediaDecodeResult DecodeMediaAudio(const void* file, std::size_t bytes, WaveFormat* format,
                                   MediaSampleSink sink, MediaKeepGoing keepGoing, void* user);

}  // namespace plat
