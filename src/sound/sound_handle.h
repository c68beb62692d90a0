// Sound handles (HTYPE_SOUND): what the game loads and plays. A sound file is read whole and converted to
// PCM, which is copied into up to ten buffers that take turns so that an effect can overlap itself; more
// than 180 seconds of PCM (or a load that asks for it) makes a stream sound instead (stream_sound.h).
// Every operation checks for the device and a valid, loaded handle first; any failure gives -1.
#pragma once

#include <cstdint>

#include "core/async/job_queue.h"
#include "core/file/stream.h"
#include "sound/sound_record.h"

namespace vorna {

// Play types.
inline constexpr int SOUNDPLAY_WAIT = 0;  // play and wait for the end
inline constexpr int SOUNDPLAY_BACKGROUND = 1;
inline constexpr int SOUNDPLAY_LOOP = 3;

// The longest PCM (whole seconds) kept as an ordinary sound.
inline constexpr int kMaxOrdinarySoundSeconds = 180;

// Public operations (also at global scope in vorna.h).
int LoadSoundFile(const char* path, int bufferCount, int unionHandle);
int PlaySoundHandle(int handle, int playType, int fromTop);
int StopSoundHandle(int handle);
int IsSoundPlaying(int handle);
int SetSoundVolume(int volume, int handle);

int StartSoundLoad(const SOUNDLOADPARAMS* params, const char* path, int bufferCount, int unionHandle,
                   int background, int fromJob);
int LoadSoundFromFile(int unionHandle, int handle, const SOUNDLOADPARAMS* params, int fromJob,
                      const char* path, int bufferCount);
int LoadSoundFromMemoryImage(int handle, const SOUNDLOADPARAMS* params, const void* image,
                             std::int32_t imageBytes, int bufferCount, int unionHandle, int fromJob);
int RunSoundLoadJob(ASYNCJOB* job);
int CreateSoundHandleBuffers(const SOUNDFORMAT* format, std::int32_t pcmBytes, int streamFlag,
                             int bufferCount, int handle, int fromJob);
// 0 ready, 1 nothing to do (the next buffer plays and fromTop is 0), -1 failure.
int PickNextSoundBuffer(int fromTop, SOUNDRECORD* entry);
// Volume, pan and frequency on one buffer: each one-shot override once (cleared), else the stored value.
void ApplySoundSettings(SOUNDRECORD* entry, SOUNDBUFFER* buffer);

std::int32_t GetSoundSampleCount(int handle);
std::int32_t GetSoundDurationMs(int handle);
std::int32_t GetSoundPlayTimeMs(int handle);
std::int32_t ConvertSamplesToMs(std::int32_t frames, std::int32_t sampleRate);

// 1 pauses every playing buffer (remembering it), 0 plays again exactly those. 0 or -1.
int SuspendAllSounds(int pause);
int RemoveSoundHandle(int handle);

int ReadFileToMemory(const char* path, std::uint8_t** block, std::int32_t* size);
int ReadStreamToMemory(const STREAMSOURCE* source, std::uint8_t** block, std::int32_t* size);

int ResetSoundEntry(HANDLEHEAD* entry);
int FreeSoundEntry(HANDLEHEAD* entry);

// The entry of a valid handle of the sound table, or null; a pending background load refuses the handle
// unless the caller is that load's own job.
SOUNDRECORD* FindSoundEntry(int handle, int fromJob);

}  // namespace vorna
