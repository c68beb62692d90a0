/*
 * Builds the 46-byte WAVE header for the fixed 16-bit stereo 44100 Hz capture format, and writes
 * it over the room reserved at the start of the capture file when a capture finishes. Every
 * multi-byte field is written little-endian byte by byte, so the host's byte order does not
 * matter.
 */
#include "sound/sound_capture.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/wave_format.h"
#include "platform/os/file.h"
#include "sound/sound_system.h"

namespace vorna {

namespace {

constexpr std::uint16_t kCaptureChannels = 2;
constexpr std::uint32_t kCaptureRate = 44100;
constexpr std::uint16_t kCaptureBits = 16;
// 2 channels × 16 bits / 8 gives 4 bytes per frame.
constexpr std::uint16_t kCaptureBlockAlign = kCaptureChannels * kCaptureBits / 8;
constexpr std::uint32_t kFormatBodyBytes = 18;
// The bytes after the RIFF size that precede the samples.
constexpr std::uint32_t kRiffOverheadBytes = kCaptureHeaderBytes - 8;
// A RIFF size is 32 bits: frames past this cannot be described.
constexpr std::uint32_t kMaxDescribedFrames = (UINT32_MAX - kRiffOverheadBytes) / kCaptureBlockAlign;

std::uint8_t* PutTag(std::uint8_t* at, const char* tag) {
    std::memcpy(at, tag, 4);
    return at + 4;
}

std::uint8_t* Put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    return at + 2;
}

std::uint8_t* Put32(std::uint8_t* at, std::uint32_t value) {
    return Put16(Put16(at, static_cast<std::uint16_t>(value)), static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

void BuildCaptureHeader(std::uint32_t frames, std::uint8_t header[kCaptureHeaderBytes]) {
    // Frames are clamped so neither size field overflows. For example, 1000 frames give 4000 data
    // bytes and a RIFF size of 4000 + 38 = 4038.
    const std::uint32_t dataBytes = std::min(frames, kMaxDescribedFrames) * kCaptureBlockAlign;
    std::uint8_t* at = PutTag(header, "RIFF");
    at = Put32(at, dataBytes + kRiffOverheadBytes);
    at = PutTag(at, "WAVE");
    at = PutTag(at, "fmt ");
    at = Put32(at, kFormatBodyBytes);
    at = Put16(at, plat::kWaveFormatPcm);
    at = Put16(at, kCaptureChannels);
    at = Put32(at, kCaptureRate);
    // The byte rate is 44100 × 4 = 176400.
    at = Put32(at, kCaptureRate * kCaptureBlockAlign);
    at = Put16(at, kCaptureBlockAlign);
    at = Put16(at, kCaptureBits);
    // cbSize is 0 extra format bytes, which is why the fmt body is 18 bytes rather than 16.
    at = Put16(at, 0);
    at = PutTag(at, "data");
    Put32(at, dataBytes);
}

int FinishSoundCaptureFile() {
    SOUNDCAPTURE& capture = g_soundSystem.capture;
    if (capture.running == 0) return -1;
    std::uint8_t header[kCaptureHeaderBytes];
    BuildCaptureHeader(capture.frames, header);
    // The header is written at offset 0, over the room left at the file's start.
    plat::WriteFileAt(capture.file, header, sizeof(header), 0);
    plat::CloseFile(capture.file);
    // Resetting the record ends the capture, so a second call returns -1.
    capture = {};
    return 0;
}

}  // namespace vorna
