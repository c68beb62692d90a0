// Internal to the sound subsystem: helpers shared by the stream-sound files.
#pragma once

#include "core/thread/lock.h"
#include "sound/sound_record.h"
#include "sound/sound_system.h"

namespace vorna {

// Holds the sound lock (the sound table's lock) for a scope.
class SoundLockScope {
  public:
    SoundLockScope() { EnterLock(&g_soundSystem.soundTable.lock); }
    ~SoundLockScope() { LeaveLock(&g_soundSystem.soundTable.lock); }
    SoundLockScope(const SoundLockScope&) = delete;
    SoundLockScope& operator=(const SoundLockScope&) = delete;
};

// Back to the first part's start, inactive: position in part, played bytes, loop pending, loops done,
// current part and active all 0.
void ResetStreamState(SOUNDRECORD* entry);

}  // namespace vorna
