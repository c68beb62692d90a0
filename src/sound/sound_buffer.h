// SOUNDBUFFER: the one record through which the sound subsystem plays PCM, wrapping a secondary buffer of
// the sound device. Every operation but opening refuses a buffer that is not open. The two filling
// operations work on the areas of one lock (LOCKEDAREAS); the stream refill builds on them.
#pragma once

#include <cstdint>

#include "platform/audio/sound_device.h"
#include "sound/sound_converter.h"
#include "sound/sound_format.h"

namespace vorna {

struct SOUNDBUFFER {
    std::uint32_t open;
    plat::SoundBuffer* platformBuffer;
    std::int32_t loop;  // of the last PlaySoundBuffer; the resume after deactivation plays with it again
};

struct LOCKEDAREAS {
    std::uint32_t lockOffset;
    std::uint8_t* area1;
    std::uint8_t* area2;  // null when the range did not wrap
    std::uint32_t area1Size;
    std::uint32_t area2Size;
    std::uint32_t written1;
    std::uint32_t written2;
    std::uint32_t left1;
    std::uint32_t left2;
};

// Each returns 0, or -1 when the buffer is not open or the device refuses.
int OpenSoundBuffer(SOUNDBUFFER* buffer, const plat::SoundBufferDesc* desc);
int CloneSoundBuffer(SOUNDBUFFER* newBuffer, SOUNDBUFFER* source);
int ReleaseSoundBuffer(SOUNDBUFFER* buffer);
int PlaySoundBuffer(SOUNDBUFFER* buffer, int loop);
int StopSoundBuffer(SOUNDBUFFER* buffer);
// Bit 0 of the status is set while the buffer plays.
int QuerySoundBufferPlaying(SOUNDBUFFER* buffer, std::uint32_t* status);
int LockSoundBuffer(std::uint32_t offset, SOUNDBUFFER* buffer, std::uint32_t bytes, void** area1,
                    std::uint32_t* size1, void** area2, std::uint32_t* size2);
int UnlockSoundBuffer(SOUNDBUFFER* buffer, void* area1, std::uint32_t size1, void* area2,
                      std::uint32_t size2);
int SetSoundBufferFrequency(SOUNDBUFFER* buffer, std::uint32_t frequency);
int SetSoundBufferPan(SOUNDBUFFER* buffer, std::int32_t pan);
int SetSoundBufferVolume(SOUNDBUFFER* buffer, std::int32_t volume);
int ReadSoundBufferPosition(SOUNDBUFFER* buffer, std::uint32_t* playCursor, std::uint32_t* writeCursor);
int SetSoundBufferPosition(std::uint32_t position, SOUNDBUFFER* buffer);

// Locks bytes from offset into areas, ready for filling. 0 or -1.
int LockAreas(SOUNDBUFFER* buffer, std::uint32_t offset, std::uint32_t bytes, LOCKEDAREAS* areas);
// Unlocks what was written. 0 or -1.
int UnlockAreas(SOUNDBUFFER* buffer, const LOCKEDAREAS* areas);
// Up to bytes of silence into what is left of area 1, then area 2; 127 for 8-bit data, else 0.
int FillLockedAreaWithSilence(const SOUNDFORMAT* format, LOCKEDAREAS* areas, std::uint32_t bytes);
// Converted PCM straight into what is left of the areas, at most bytes; fewer at the end of the data.
std::uint32_t CopyConvertedToLockedArea(LOCKEDAREAS* areas, SOUNDCONVERTER* converter, std::uint32_t bytes);
// The buffer offset the next written byte goes to.
std::uint32_t NextLockedOffset(const LOCKEDAREAS* areas);

}  // namespace vorna
