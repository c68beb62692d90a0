/*
 * Decodes the four-byte header of an MPEG audio frame into version, layer, bit rate, sampling
 * rate, padding, channels, and the frame's length in bytes and samples. The version and layer
 * taken from the header bits select the table rows, and they also choose which length formula
 * applies.
 */
#include "sound/mpeg_frame_header.h"

namespace vorna {

namespace {

constexpr std::uint8_t kSyncByte = 0xFF;
constexpr std::uint8_t kSyncHighBits = 0xF0;
constexpr int kFreeFormatIndex = 0;
constexpr int kBadBitRateIndex = 15;
constexpr int kReservedSampleIndex = 3;
constexpr int kMonoChannelMode = 3;

// kbit/s by [MPEG-1 ? 0 : 1][layer - 1][index].
constexpr std::int32_t kBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
constexpr std::int32_t kSampleRates[2][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}};

constexpr std::int32_t kLayer1SlotBytes = 4;
constexpr std::int32_t kLayer1Coefficient = 12;
constexpr std::int32_t kLayer1Samples = 384;
constexpr std::int32_t kLongFrameCoefficient = 144;
constexpr std::int32_t kLongFrameSamples = 1152;
constexpr std::int32_t kShortFrameCoefficient = 72;
constexpr std::int32_t kShortFrameSamples = 576;

}  // namespace

int ParseMpegFrameHeader(const std::uint8_t bytes[kMpegHeaderBytes], MPEGFRAMEHEADER* header) {
    // The top four bits of the second byte must be set as well as the first byte, so a header with
    // the lower version bit clear counts as no frame.
    if (bytes[0] != kSyncByte || (bytes[1] & kSyncHighBits) != kSyncHighBits) return kMpegHeaderNotFrame;
    // When bit 3 of the second byte is set the frame is MPEG-1 (row 0 of the tables); when clear
    // it is MPEG-2 (row 1).
    const int version = (bytes[1] & 0x08) != 0 ? 0 : 1;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitRateIndex = bytes[2] >> 4;
    const int sampleIndex = (bytes[2] >> 2) & 3;
    if (layerBits == 0 || bitRateIndex == kBadBitRateIndex || sampleIndex == kReservedSampleIndex) return -1;
    MPEGFRAMEHEADER& out = *header;
    out.mpeg1 = version == 0 ? 1 : 0;
    // Layer bits 3, 2 and 1 give layers 1, 2 and 3.
    out.layer = 4 - layerBits;
    out.bitRateKbps = kBitRates[version][out.layer - 1][bitRateIndex];
    out.sampleRate = kSampleRates[version][sampleIndex];
    out.padding = (bytes[2] >> 1) & 1;
    out.channels = (bytes[3] >> 6) == kMonoChannelMode ? 1 : 2;
    const std::int32_t bitRate = out.bitRateKbps * 1000;
    if (out.layer == 1) {
        out.samplesPerFrame = kLayer1Samples;
        out.frameBytes = (kLayer1Coefficient * bitRate / out.sampleRate + out.padding) * kLayer1SlotBytes;
    } else if (out.layer == 2 || out.mpeg1 != 0) {
        out.samplesPerFrame = kLongFrameSamples;
        // Example: 128 kbit/s at 44100 Hz gives 144 × 128000 / 44100 = 417 bytes, or 418 with
        // padding.
        out.frameBytes = kLongFrameCoefficient * bitRate / out.sampleRate + out.padding;
    } else {
        out.samplesPerFrame = kShortFrameSamples;
        // MPEG-2 layer III frames carry half the samples and use half the coefficient.
        out.frameBytes = kShortFrameCoefficient * bitRate / out.sampleRate + out.padding;
    }
    // A free-format header holds no length, so 0 is stored; FindFirstMpegFrame passes over such
    // frames.
    if (bitRateIndex == kFreeFormatIndex) out.frameBytes = 0;
    return 0;
}

}  // namespace vorna
