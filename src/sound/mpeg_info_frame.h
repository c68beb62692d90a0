// The info frame an encoder puts before the audio of an MP3 ("Xing" or "Info" in a silent first frame)
// and the encoder's extension after it, which records how many samples of silence the encoder added at
// the start (its delay) and at the end (its padding). Honouring them makes a looping tune seamless: the
// decoded sound then has exactly the source's length.
#pragma once

#include <cstdint>

#include "sound/mpeg_frame_header.h"

namespace vorna {

// Samples by which a layer III decoder's output lags its input; the encoder's delay does not include it.
inline constexpr std::int32_t kMpegDecoderDelay = 529;

struct MPEGINFOFRAME {
    std::int32_t hasEncoderGap;  // the extension was found: delay and padding hold
    std::int32_t encoderDelay;
    std::int32_t encoderPadding;
};

// True when frame (available bytes from a frame start whose header is given) is an info frame; info
// then tells what it records.
bool ReadMpegInfoFrame(const std::uint8_t* frame, std::int64_t available, const MPEGFRAMEHEADER& header,
                       MPEGINFOFRAME* info);

// What a decoder's output of audio frames (the info frame not among them) keeps: frames are dropped from
// the start, and frames in all are kept; without an encoder gap everything is kept.
struct MPEGGAPLESSCUT {
    std::int64_t leadFrames;
    std::int64_t keptFrames;
};
MPEGGAPLESSCUT CutForEncoderGap(const MPEGINFOFRAME& info, std::int64_t decodedFrames);

}  // namespace vorna
