// The sound system: the one output device of the process with its primary buffer and a silent looping
// buffer that keeps it running, the three handle tables of the sound subsystem (sound, soft sound,
// music), the lists the periodic work walks, and the sound thread that refills stream sounds every 30 ms.
// Every other sound operation first checks that the device exists, so a failed start leaves the program
// running without sound.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/handle/handle_link.h"
#include "core/handle/handle_table.h"
#include "platform/audio/sound_device.h"
#include "sound/music.h"
#include "sound/sound_capture.h"
#include "sound/sound_converter.h"

namespace plat {
class Thread;
}

namespace vorna {

inline constexpr int kSoundThreadRunning = 0;
inline constexpr int kSoundThreadStopRequested = 1;
inline constexpr int kSoundThreadStopped = 2;

struct SOUNDSYSTEM {
    std::atomic<std::int32_t> initialised;  // polled by the sound thread
    plat::SoundDevice* device;              // null = no sound
    plat::SoundBuffer* primaryBuffer;
    HANDLELINK streamListHead;  // every stream sound, newest first
    HANDLELINK streamListTail;
    HANDLELINK playerListHead;  // every soft-sound player
    HANDLELINK playerListTail;
    plat::SoundBuffer* silentBuffer;
    HANDLETABLE soundTable;      // its lock is the sound lock
    HANDLETABLE softSoundTable;  // its lock is the soft-sound lock
    HANDLETABLE musicTable;
    std::int32_t softwareLocation;  // 1 asks every buffer to be mixed in software
    SOUNDLOADPARAMS loadSettings;   // copied into every load
    plat::Thread* thread;           // the sound thread, or null
    std::uint32_t threadId;
    // Written by one thread and polled by the other.
    std::atomic<std::int32_t> threadStopState;
    SOUNDCAPTURE capture;  // nothing in this program starts one
    MUSICSTATE music;      // the song that plays
};

extern SOUNDSYSTEM g_soundSystem;

// How long shut-down waits for the sound thread's answer before it gives up (the thread answers within one
// 30 ms pass unless it is stuck; a loaded machine may keep it from its turn for a while).
inline constexpr int kSoundThreadAnswerMs = 5000;
inline constexpr std::uint32_t kSoundThreadPeriodMs = 30;

// 0, or -1 when the system runs already or the device cannot be made.
int StartUpSoundSystem();
// 0, or -1 when the system is not running, or when the sound thread has not answered the stop request in
// time: then nothing is torn down under it, and a later call finishes once it has answered.
int ShutDownSoundSystem();
// The sound thread's body.
void RunSoundThread(void* parameter);
// The driver report callback of the device log; returns 1 (go on).
int LogSoundDriver(const char* description, const char* module, void* context);

// True while a device exists: the check every sound operation makes first.
inline bool HasSoundDevice() {
    return g_soundSystem.device != nullptr;
}

}  // namespace vorna
