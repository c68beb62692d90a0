// Feeding the soft-sound players: every 30 ms (from the sound thread, or from the message pump when there
// is none) each active player's looping buffer gets the samples pushed into its ring, written a lead
// ahead of the play cursor, and silence when the ring runs dry; the player notes where its data ran out
// and when the cursor passed that point. Activation pauses and resumes the players.
#pragma once

#include "core/thread/lock.h"
#include "sound/soft_sound.h"
#include "sound/sound_system.h"

namespace vorna {

// Holds the soft-sound lock (the soft-sound table's lock) for a scope.
class SoftSoundLockScope {
  public:
    SoftSoundLockScope() { EnterLock(&g_soundSystem.softSoundTable.lock); }
    ~SoftSoundLockScope() { LeaveLock(&g_soundSystem.softSoundTable.lock); }
    SoftSoundLockScope(const SoftSoundLockScope&) = delete;
    SoftSoundLockScope& operator=(const SoftSoundLockScope&) = delete;
};

// Under the soft-sound lock: 0, or -1 when the sound system is not running (an inactive player: 0 at once).
int FeedSoftSoundPlayer(SOFTSOUNDRECORD* entry);
// Feeds every active player under the soft-sound lock; -1 without a device.
int UpdateSoftSoundPlayers();
// 1 stops every playing player (remembering it), 0 plays exactly those again; -1 without a device.
int SuspendSoftSoundPlayers(int pause);

}  // namespace vorna
