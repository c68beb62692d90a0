#include "sound/mpeg_info_frame.h"

#include <algorithm>
#include <cstring>

namespace vorna {

namespace {

constexpr int kTagIdBytes = 4;
constexpr int kFlagBytes = 4;
constexpr std::uint32_t kHasFrameCount = 0x1;
constexpr std::uint32_t kHasByteCount = 0x2;
constexpr std::uint32_t kHasSeekTable = 0x4;
constexpr std::uint32_t kHasQuality = 0x8;
constexpr int kCountBytes = 4;
constexpr int kSeekTableBytes = 100;
constexpr int kQualityBytes = 4;
constexpr int kCrcBytes = 2;
constexpr int kNoCrcBit = 0x01;

// Side information follows the header: its size by [MPEG-1 ? 0 : 1][mono ? 0 : 1].
constexpr int kSideInfoBytes[2][2] = {{17, 32}, {9, 17}};

// The encoder's extension: a name, then at this offset three bytes holding two 12-bit counts.
constexpr int kExtensionGapOffset = 21;
constexpr int kExtensionBytes = kExtensionGapOffset + 3;
constexpr int kEncoderNameBytes = 4;
// Encoders known to write the delay and padding there.
constexpr const char* kGapRecordingEncoders[] = {"LAME", "L3.9", "Lavc", "Lavf"};

std::uint32_t BigEndian32(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

bool IsGapRecordingEncoder(const std::uint8_t* name) {
    return std::ranges::any_of(kGapRecordingEncoders, [name](const char* known) {
        return std::memcmp(name, known, kEncoderNameBytes) == 0;
    });
}

std::int64_t TagOffset(const std::uint8_t* frame, const MPEGFRAMEHEADER& header) {
    const int crc = (frame[1] & kNoCrcBit) == 0 ? kCrcBytes : 0;
    return kMpegHeaderBytes + crc + kSideInfoBytes[header.mpeg1 != 0 ? 0 : 1][header.channels == 1 ? 0 : 1];
}

// Where the extension starts: after the tag's optional fields, as its flags announce them.
std::int64_t ExtensionOffset(std::int64_t tag, std::uint32_t flags) {
    std::int64_t at = tag + kTagIdBytes + kFlagBytes;
    if ((flags & kHasFrameCount) != 0) at += kCountBytes;
    if ((flags & kHasByteCount) != 0) at += kCountBytes;
    if ((flags & kHasSeekTable) != 0) at += kSeekTableBytes;
    if ((flags & kHasQuality) != 0) at += kQualityBytes;
    return at;
}

}  // namespace

bool ReadMpegInfoFrame(const std::uint8_t* frame, std::int64_t available, const MPEGFRAMEHEADER& header,
                       MPEGINFOFRAME* info) {
    *info = {};
    if (header.layer != 3) return false;
    const std::int64_t frameBytes = std::min<std::int64_t>(available, header.frameBytes);
    const std::int64_t tag = TagOffset(frame, header);
    if (tag + kTagIdBytes + kFlagBytes > frameBytes) return false;
    if (std::memcmp(frame + tag, "Xing", kTagIdBytes) != 0 &&
        std::memcmp(frame + tag, "Info", kTagIdBytes) != 0)
        return false;
    const std::int64_t extension = ExtensionOffset(tag, BigEndian32(frame + tag + kTagIdBytes));
    if (extension + kExtensionBytes > frameBytes || !IsGapRecordingEncoder(frame + extension)) return true;
    const std::uint8_t* gap = frame + extension + kExtensionGapOffset;
    info->hasEncoderGap = 1;
    info->encoderDelay = (gap[0] << 4) | (gap[1] >> 4);
    info->encoderPadding = ((gap[1] & 0x0F) << 8) | gap[2];
    return true;
}

MPEGGAPLESSCUT CutForEncoderGap(const MPEGINFOFRAME& info, std::int64_t decodedFrames) {
    if (info.hasEncoderGap == 0) return {0, decodedFrames};
    const std::int64_t lead = std::int64_t{info.encoderDelay} + kMpegDecoderDelay;
    // A padding shorter than the decoder's delay leaves the last samples undecoded: the sound ends early.
    const std::int64_t kept =
        std::min(decodedFrames - info.encoderDelay - info.encoderPadding, decodedFrames - lead);
    // Counts that leave nothing are damage, not a gap: the sound is left whole.
    if (kept <= 0) return {0, decodedFrames};
    return {lead, kept};
}

}  // namespace vorna
