// Lengths and play positions of sound handles.
#include "core/system/uint128.h"
#include "sound/sound_handle.h"
#include "sound/stream_sound.h"

namespace vorna {

namespace {

constexpr std::uint64_t kMillisecondsPerSecond = 1000;

}  // namespace

std::int32_t ConvertSamplesToMs(std::int32_t frames, std::int32_t sampleRate) {
    std::uint32_t factor[2];
    std::uint32_t divisor[2];
    std::uint32_t count[2];
    // frames × 1000 ÷ sampleRate is computed with a 128-bit product, so large frame counts do not
    // overflow; only the low 32 bits of the quotient are returned. For example, 44100 frames at
    // 44100 Hz gives 1000 ms.
    SplitU64(static_cast<std::uint64_t>(static_cast<std::int64_t>(frames)), count);
    SplitU64(kMillisecondsPerSecond, factor);
    SplitU64(static_cast<std::uint64_t>(static_cast<std::int64_t>(sampleRate)), divisor);
    UINT128 product{};
    Multiply64To128(count, factor, &product);
    std::uint32_t quotient[2] = {0, 0};
    Divide128By64(&product, divisor, quotient);
    return static_cast<std::int32_t>(quotient[0]);
}

std::int32_t GetSoundSampleCount(int handle) {
    SOUNDRECORD* entry = FindSoundEntry(handle, 0);
    if (entry == nullptr) return -1;
    // A stream sound reports its stored frame total. An ordinary one reports PCM bytes per block:
    // 176400 bytes with blockAlign 4 gives 44100 frames.
    if (entry->streamFlag != 0) return entry->totalFrames;
    return entry->format.blockAlign != 0 ? entry->pcmBytes / entry->format.blockAlign : 0;
}

std::int32_t GetSoundDurationMs(int handle) {
    SOUNDRECORD* entry = FindSoundEntry(handle, 0);
    if (entry == nullptr) return -1;
    return ConvertSamplesToMs(GetSoundSampleCount(handle),
                              static_cast<std::int32_t>(entry->format.samplesPerSec));
}

std::int32_t GetSoundPlayTimeMs(int handle) {
    SOUNDRECORD* entry = FindSoundEntry(handle, 0);
    if (entry == nullptr) return -1;
    if (entry->streamFlag != 0) return GetStreamPlayTimeMs(handle);
    std::uint32_t cursor = 0;
    SOUNDBUFFER* buffer = &entry->buffers[entry->currentBuffer];
    // The current buffer's byte cursor is turned into frames, then into milliseconds. A buffer
    // that was never opened reads as position 0.
    if (buffer->open != 0) ReadSoundBufferPosition(buffer, &cursor, nullptr);
    if (entry->format.blockAlign == 0) return 0;
    return ConvertSamplesToMs(static_cast<std::int32_t>(cursor / entry->format.blockAlign),
                              static_cast<std::int32_t>(entry->format.samplesPerSec));
}

}  // namespace vorna
