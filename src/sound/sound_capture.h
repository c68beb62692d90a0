// The capture file: while a capture runs, the mix is appended to a file after room for its WAVE header,
// and the header is written when the capture ends. Nothing in this program starts a capture; the sound
// system finishes one that runs when it shuts down.
#pragma once

#include <cstdint>

namespace vorna {

// 16-bit stereo at 44100 Hz: RIFF, WAVE, an 18-byte "fmt " body and the "data" chunk's head.
inline constexpr int kCaptureHeaderBytes = 46;

struct SOUNDCAPTURE {
    std::int32_t running;
    std::uint32_t frames;  // captured so far
    int file;              // open for writing
};

void BuildCaptureHeader(std::uint32_t frames, std::uint8_t header[kCaptureHeaderBytes]);
// Writes the header at the file's start, closes the file and ends the capture: 0, or -1 when none runs.
int FinishSoundCaptureFile();

}  // namespace vorna
