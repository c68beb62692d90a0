// Stream sounds: a sound handle whose data is decoded while it plays. One looping buffer of about a second
// is kept filled ahead of the play cursor from up to three data parts played in order; the refill runs
// every 30 ms on the sound thread (or in the message pump on one logical processor). The play position is
// counted apart from the buffer, so position queries give the time in the sound across wraps, loops and
// part changes. Stream sounds of one format may share one buffer: it plays whichever started last.
//
// Every read or write of a stream's state happens under the sound lock (the sound table's lock).
#pragma once

#include <cstdint>

#include "core/file/stream.h"
#include "sound/sound_record.h"

namespace vorna {

int AddSreamSound(const SOUNDLOADPARAMS* params, const STREAMSOURCE* source, int loopCount, int handle,
                  int partType, int* copied, int unionHandle, int fromJob);
int AddStreamSoundFromFile(const SOUNDLOADPARAMS* params, const char* path, int loopCount, int handle,
                           int partType, int unionHandle, int fromJob);
int AddStreamSoundFromMemory(const SOUNDLOADPARAMS* params, const void* image, std::int32_t imageBytes,
                             int loopCount, int handle, int partType, int unionHandle, int fromJob);
int RewindStreamPlayback(int handle, int fromJob);
// 0 ready, 1 already playing.
int PrepareStreamPlayback(SOUNDBUFFER** buffer, int handle, SOUNDRECORD* entry, int playType, int fromTop);
int StartStreamPlayback(int handle, int playType, int fromTop);
int StopStreamPlayback(int handle);
int IsStreamPlaying(int handle);
std::int32_t GetStreamPlayTimeMs(int handle);
// The buffer a stream plays through (its own or its union owner's); the claimer becomes its holder.
// Another holder refuses the claim unless takeOver stops that handle's stream.
int ClaimStreamBuffer(int handle, SOUNDRECORD* entry, SOUNDBUFFER** buffer, int takeOver);
// -1 also when the play cursor has not yet reached the refill point.
int RefillStreamSound(int handle, int fromJob);
int RefillAllStreamSounds();
// 0, or -1 when the data ended.
int AdvanceStreamPart(SOUNDRECORD* entry, LOCKEDAREAS* areas, std::uint32_t cursor);
// A cursor of kCurrentCursor reads the play cursor.
int UpdateStreamPlayedBytes(int handle, std::int64_t cursor, int fromJob);
inline constexpr std::int64_t kCurrentCursor = -1;

// Undoes a stream sound's parts and leaves the stream list: the stream half of the entry's deletion.
void ReleaseStreamParts(SOUNDRECORD* entry);

}  // namespace vorna
