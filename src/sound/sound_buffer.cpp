/*
 * Thin wrappers over a platform sound buffer, plus helpers that fill the two areas of one lock.
 * Each wrapper checks that the record is open before calling the platform buffer, and maps the
 * device's result to 0 or -1. LockAreas records a lock's areas with their left and written counts.
 * FillAreas drives writes into area 1 and then area 2 for the silence and converter fills, and
 * UnlockAreas passes back the written counts.
 */
#include "sound/sound_buffer.h"

#include <algorithm>
#include <cstring>

#include "sound/sound_system.h"

namespace vorna {

namespace {

constexpr std::uint8_t kSilence8Bit = 127;
constexpr std::uint16_t kEightBits = 8;

// Open means both the flag and the platform pointer are set; a null record counts as closed.
bool IsOpen(const SOUNDBUFFER* buffer) {
    return buffer != nullptr && buffer->open != 0 && buffer->platformBuffer != nullptr;
}

// Writes into whichever area still has room: fill(destination, bytes) returns what it wrote.
template <typename Fill>
std::uint32_t FillAreas(LOCKEDAREAS* areas, std::uint32_t bytes, Fill fill) {
    std::uint32_t done = 0;
    while (done < bytes) {
        std::uint8_t* destination = nullptr;
        std::uint32_t* left = nullptr;
        std::uint32_t* written = nullptr;
        // Area 1 is used before area 2, and each pass writes at the chosen area's written count.
        if (areas->left1 != 0) {
            destination = areas->area1 + areas->written1;
            left = &areas->left1;
            written = &areas->written1;
        } else if (areas->left2 != 0) {
            destination = areas->area2 + areas->written2;
            left = &areas->left2;
            written = &areas->written2;
        } else {
            // Both areas are full, so done may stay below bytes.
            break;
        }
        // For example, with left1 300 and bytes 500, 300 bytes go to area 1 and the next pass
        // sends 200 to area 2.
        const std::uint32_t piece = std::min(*left, bytes - done);
        const std::uint32_t wrote = fill(destination, piece);
        *left -= wrote;
        *written += wrote;
        done += wrote;
        // A short write means the source ran dry, so the loop stops instead of asking again.
        if (wrote < piece) break;
    }
    return done;
}

}  // namespace

int OpenSoundBuffer(SOUNDBUFFER* buffer, const plat::SoundBufferDesc* desc) {
    // An already open record is refused, so its platform buffer is never overwritten.
    if (buffer == nullptr || buffer->open != 0 || !HasSoundDevice()) return -1;
    plat::SoundBuffer* created = nullptr;
    if (g_soundSystem.device->CreateSoundBuffer(desc, &created) != plat::kSoundOk) return -1;
    buffer->platformBuffer = created;
    // A new buffer starts non-looping until PlaySoundBuffer sets loop.
    buffer->loop = 0;
    buffer->open = 1;
    return 0;
}

int CloneSoundBuffer(SOUNDBUFFER* newBuffer, SOUNDBUFFER* source) {
    if (newBuffer == nullptr || newBuffer->open != 0 || !IsOpen(source) || !HasSoundDevice()) return -1;
    plat::SoundBuffer* duplicate = nullptr;
    if (g_soundSystem.device->DuplicateSoundBuffer(source->platformBuffer, &duplicate) != plat::kSoundOk)
        return -1;
    // The clone gets its own open record with loop reset, and the source stays open.
    newBuffer->platformBuffer = duplicate;
    newBuffer->loop = 0;
    newBuffer->open = 1;
    return 0;
}

int ReleaseSoundBuffer(SOUNDBUFFER* buffer) {
    if (!IsOpen(buffer)) return -1;
    buffer->platformBuffer->Release();
    // The pointer is cleared after Release, so a second release returns -1.
    buffer->platformBuffer = nullptr;
    buffer->open = 0;
    return 0;
}

int PlaySoundBuffer(SOUNDBUFFER* buffer, int loop) {
    if (!IsOpen(buffer)) return -1;
    // loop is stored even when Play fails, so a later resume plays with it.
    buffer->loop = loop;
    return buffer->platformBuffer->Play(0, 0, loop != 0 ? plat::kPlayLooping : 0) == plat::kSoundOk ? 0 : -1;
}

int StopSoundBuffer(SOUNDBUFFER* buffer) {
    if (!IsOpen(buffer)) return -1;
    // Stop's device result is ignored: the call returns 0 whenever the buffer is open.
    buffer->platformBuffer->Stop();
    return 0;
}

int QuerySoundBufferPlaying(SOUNDBUFFER* buffer, std::uint32_t* status) {
    if (!IsOpen(buffer)) return -1;
    std::uint32_t value = 0;
    if (buffer->platformBuffer->GetStatus(&value) != plat::kSoundOk) return -1;
    // status is optional; with a null pointer the call only reports success.
    if (status != nullptr) *status = value;
    return 0;
}

int LockSoundBuffer(std::uint32_t offset, SOUNDBUFFER* buffer, std::uint32_t bytes, void** area1,
                    std::uint32_t* size1, void** area2, std::uint32_t* size2) {
    if (!IsOpen(buffer)) return -1;
    return buffer->platformBuffer->Lock(offset, bytes, area1, size1, area2, size2, 0) == plat::kSoundOk ? 0
                                                                                                        : -1;
}

int UnlockSoundBuffer(SOUNDBUFFER* buffer, void* area1, std::uint32_t size1, void* area2,
                      std::uint32_t size2) {
    if (!IsOpen(buffer)) return -1;
    return buffer->platformBuffer->Unlock(area1, size1, area2, size2) == plat::kSoundOk ? 0 : -1;
}

int SetSoundBufferFrequency(SOUNDBUFFER* buffer, std::uint32_t frequency) {
    if (!IsOpen(buffer)) return -1;
    // Like the pan, volume and position setters, this ignores the device's result and returns 0
    // whenever the buffer is open.
    buffer->platformBuffer->SetFrequency(frequency);
    return 0;
}

int SetSoundBufferPan(SOUNDBUFFER* buffer, std::int32_t pan) {
    if (!IsOpen(buffer)) return -1;
    buffer->platformBuffer->SetPan(pan);
    return 0;
}

int SetSoundBufferVolume(SOUNDBUFFER* buffer, std::int32_t volume) {
    if (!IsOpen(buffer)) return -1;
    buffer->platformBuffer->SetVolume(volume);
    return 0;
}

int ReadSoundBufferPosition(SOUNDBUFFER* buffer, std::uint32_t* playCursor, std::uint32_t* writeCursor) {
    if (!IsOpen(buffer)) return -1;
    return buffer->platformBuffer->GetCurrentPosition(playCursor, writeCursor) == plat::kSoundOk ? 0 : -1;
}

int SetSoundBufferPosition(std::uint32_t position, SOUNDBUFFER* buffer) {
    if (!IsOpen(buffer)) return -1;
    buffer->platformBuffer->SetCurrentPosition(position);
    return 0;
}

int LockAreas(SOUNDBUFFER* buffer, std::uint32_t offset, std::uint32_t bytes, LOCKEDAREAS* areas) {
    void* area1 = nullptr;
    void* area2 = nullptr;
    std::uint32_t size1 = 0;
    std::uint32_t size2 = 0;
    if (LockSoundBuffer(offset, buffer, bytes, &area1, &size1, &area2, &size2) != 0) return -1;
    *areas = {};
    areas->lockOffset = offset;
    areas->area1 = static_cast<std::uint8_t*>(area1);
    areas->area2 = static_cast<std::uint8_t*>(area2);
    areas->area1Size = size1;
    areas->area2Size = size2;
    // The left counts start at the full area sizes and the written counts at zero.
    areas->left1 = size1;
    areas->left2 = size2;
    return 0;
}

int UnlockAreas(SOUNDBUFFER* buffer, const LOCKEDAREAS* areas) {
    // Passes the written counts rather than the locked sizes.
    return UnlockSoundBuffer(buffer, areas->area1, areas->written1, areas->area2, areas->written2);
}

int FillLockedAreaWithSilence(const SOUNDFORMAT* format, LOCKEDAREAS* areas, std::uint32_t bytes) {
    // 8-bit data is unsigned, so it uses the middle value 127; other depths use 0.
    const std::uint8_t silence = format->bitsPerSample == kEightBits ? kSilence8Bit : 0;
    // FillAreas's count is not used, so this always returns 0.
    FillAreas(areas, bytes, [silence](std::uint8_t* destination, std::uint32_t piece) {
        std::memset(destination, silence, piece);
        return piece;
    });
    return 0;
}

std::uint32_t CopyConvertedToLockedArea(LOCKEDAREAS* areas, SOUNDCONVERTER* converter, std::uint32_t bytes) {
    return FillAreas(areas, bytes, [converter](std::uint8_t* destination, std::uint32_t piece) {
        const std::int32_t got = ReadConvertedSound(converter, destination, static_cast<std::int32_t>(piece));
        // A failed or empty read counts as zero bytes, which ends FillAreas.
        return got > 0 ? static_cast<std::uint32_t>(got) : 0u;
    });
}

std::uint32_t NextLockedOffset(const LOCKEDAREAS* areas) {
    // While area 1 has room, the next offset is lockOffset plus what area 1 holds, for example 900
    // + 100 − 40 = 960. Once area 1 is full, area 2 is treated as starting at buffer offset 0.
    if (areas->left1 != 0) return areas->lockOffset + areas->area1Size - areas->left1;
    return areas->area2Size - areas->left2;
}

}  // namespace vorna
