/*
 * Starts and stops the process-wide sound output. Start-up creates the device and sets the
 * priority cooperative level. It then makes the primary buffer with the best format the device
 * reports, starts a silent looping buffer, and sets up the three handle tables and two link lists.
 * Only then does it mark the system initialised, hand the device to the MIDI sequencer, start the
 * sound thread on multiprocessor machines and install the activation hooks. Shut-down undoes these
 * steps in reverse, but only after the sound thread has answered its stop request. The thread
 * refills stream sounds under the sound lock and then updates soft-sound players, once per period.
 */
#include "sound/sound_system.h"
#include "core/system/system_info.h"

#include <cstring>

#include "core/activation/activation.h"
#include "core/handle/handle_types.h"
#include "core/lifecycle/message_pump.h"
#include "core/log/log.h"
#include "core/system/clock.h"
#include "core/window/window_state.h"
#include "platform/midi/mci_sequencer.h"
#include "platform/os/thread.h"
#include "sound/music.h"
#include "sound/soft_sound.h"
#include "sound/soft_sound_player.h"
#include "sound/sound_handle.h"
#include "sound/stream_sound.h"
#include "sound/stream_state.h"

namespace vorna {

SOUNDSYSTEM g_soundSystem{};

namespace {

// Upper limit for the primary buffer's sample rate, even when the device reports a higher
// secondary rate.
constexpr int kMaxPrimaryRate = 44100;
// The silent buffer holds this many frames of kSilentFormat: 100 frames of 4 bytes, so 400 bytes.
constexpr std::uint32_t kSilentBufferBlocks = 100;
// 16-bit stereo PCM at 44100 Hz: 4 bytes per frame, 44100 × 4 = 176400 bytes per second.
constexpr SOUNDFORMAT kSilentFormat = {plat::kWaveFormatPcm, 2, 44100, 176400, 4, 16, 0};
constexpr int kDefaultOggBytesPerSample = 2;
constexpr double kBytesPerKilobyte = 1024.0;
constexpr double kHertzPerKilohertz = 1000.0;
constexpr std::uint32_t kAnswerPollMs = 2;

const char* OkOrNo(std::uint32_t flags, std::uint32_t bit) {
    return (flags & bit) != 0 ? "OK" : "NO";
}

// Releases the primary buffer before the device and nulls both pointers, so HasSoundDevice reports
// no sound afterwards and a repeated call does nothing.
void ReleaseDevice() {
    SOUNDSYSTEM& system = g_soundSystem;
    if (system.primaryBuffer != nullptr) system.primaryBuffer->Release();
    system.primaryBuffer = nullptr;
    if (system.device != nullptr) system.device->Release();
    system.device = nullptr;
}

// Returns -1, so start-up can return this call's result directly.
int FailStartUp(const char* message) {
    WriteLogText(message);
    ReleaseDevice();
    return -1;
}

void SetPrimaryFormat() {
    SOUNDSYSTEM& system = g_soundSystem;
    plat::SoundDeviceCaps caps{};
    system.device->GetCaps(&caps);
    SOUNDFORMAT format{};
    format.formatTag = plat::kWaveFormatPcm;
    // Example: a device with 16-bit and stereo primary caps and a 48000 Hz maximum gets 16-bit
    // stereo at 44100 Hz, blockAlign 4 and 176400 bytes per second. A mono 8-bit device capped at
    // 22050 Hz gets blockAlign 1 and 22050 bytes per second.
    format.bitsPerSample = (caps.flags & plat::kCapsPrimary16Bit) != 0 ? 16 : 8;
    format.channels = (caps.flags & plat::kCapsPrimaryStereo) != 0 ? 2 : 1;
    format.samplesPerSec =
        caps.maxSecondarySampleRate < kMaxPrimaryRate ? caps.maxSecondarySampleRate : kMaxPrimaryRate;
    format.blockAlign = static_cast<std::uint16_t>(format.channels * (format.bitsPerSample == 16 ? 2 : 1));
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    format.extraSize = 0;
    // A rejected format is only logged; start-up goes on with whatever format the primary buffer
    // already has.
    if (system.primaryBuffer->SetFormat(&format) != plat::kSoundOk) {
        WriteLogText("DirectSoundのプライマリサウンドバッファのフォーマット設定に失敗しました\n");
    }
}

// A silent looping buffer keeps the output running between sounds.
void StartSilentBuffer() {
    SOUNDSYSTEM& system = g_soundSystem;
    const std::uint32_t location =
        system.softwareLocation != 0 ? plat::kBufferCapsLocSoftware : plat::kBufferCapsStatic;
    const plat::SoundBufferDesc desc = {sizeof(plat::SoundBufferDesc),
                                        plat::kBufferCapsGlobalFocus | location,
                                        kSilentFormat.blockAlign * kSilentBufferBlocks, &kSilentFormat};
    plat::SoundBuffer* buffer = nullptr;
    // When creating or locking the buffer fails, start-up goes on without a silent buffer and
    // silentBuffer stays null.
    if (system.device->CreateSoundBuffer(&desc, &buffer) != plat::kSoundOk) {
        WriteLogText("無音バッファの作成に失敗しました");
        return;
    }
    void* areas[2] = {nullptr, nullptr};
    std::uint32_t sizes[2] = {0, 0};
    if (buffer->Lock(0, desc.bufferBytes, &areas[0], &sizes[0], &areas[1], &sizes[1], 0) != plat::kSoundOk) {
        WriteLogText("無音バッファのロックに失敗しました");
        buffer->Release();
        return;
    }
    for (int i = 0; i < 2; ++i) {
        // Rounds each locked area down to an even byte count before clearing it; for example, 401
        // bytes becomes 400.
        if (areas[i] != nullptr) std::memset(areas[i], 0, sizes[i] / 2 * 2);
    }
    buffer->Unlock(areas[0], sizes[0], areas[1], sizes[1]);
    buffer->Play(0, 0, plat::kPlayLooping);
    system.silentBuffer = buffer;
}

void LogDeviceCapabilities() {
    plat::SoundDeviceCaps caps{};
    g_soundSystem.device->GetCaps(&caps);
    // Two levels of indentation: the outer one covers the whole report, and the inner one covers
    // the driver list.
    IndentLog();
    WriteLogText("DirectSound デバイスを列挙します\n");
    IndentLog();
    // LogSoundDriver returns 1 for each driver, so enumeration runs through all of them.
    plat::EnumerateSoundDrivers(LogSoundDriver, nullptr);
    UnindentLog();
    WriteLogFormat("サウンド出力:%s ", g_soundSystem.device->OutputName());
    // Rates are divided by 1000 to log kHz, and memory sizes by 1024 to log KB.
    WriteLogFormat("最大サンプリングレート:%.2fKHz 最小サンプリングレート:%.2fKHz ",
                   caps.maxSecondarySampleRate / kHertzPerKilohertz,
                   caps.minSecondarySampleRate / kHertzPerKilohertz);
    WriteLogFormat("総サウンドメモリ領域:%.2fKB 空きサウンドメモリ領域:%.2fKB \n",
                   caps.totalHwMemBytes / kBytesPerKilobyte, caps.freeHwMemBytes / kBytesPerKilobyte);
    WriteLogText("利用可能サンプリング精度\n");
    WriteLogFormat(" プライマリ １６bit = %s  ８bit = %s ", OkOrNo(caps.flags, plat::kCapsPrimary16Bit),
                   OkOrNo(caps.flags, plat::kCapsPrimary8Bit));
    WriteLogFormat(" セカンダリ １６bit = %s  ８bit = %s \n", OkOrNo(caps.flags, plat::kCapsSecondary16Bit),
                   OkOrNo(caps.flags, plat::kCapsSecondary8Bit));
    WriteLogText("利用可能チャンネル\n");
    WriteLogFormat(" プライマリ MONO = %s  STEREO = %s ", OkOrNo(caps.flags, plat::kCapsPrimaryMono),
                   OkOrNo(caps.flags, plat::kCapsPrimaryStereo));
    WriteLogFormat(" セカンダリ MONO = %s  STEREO = %s \n", OkOrNo(caps.flags, plat::kCapsSecondaryMono),
                   OkOrNo(caps.flags, plat::kCapsSecondaryStereo));
    UnindentLog();
}

int SetUpSoundTables() {
    SOUNDSYSTEM& system = g_soundSystem;
    // Stops at the first table that fails; the caller then shuts down all three tables whichever
    // one failed.
    if (SetUpHandleTableOfType(&system.soundTable, HTYPE_SOUND, sizeof(SOUNDRECORD), ResetSoundEntry,
                               FreeSoundEntry) != 0 ||
        SetUpHandleTableOfType(&system.softSoundTable, HTYPE_SOFTSOUND, sizeof(SOFTSOUNDRECORD),
                               InitSoftSoundEntry, FreeSoftSoundEntry) != 0 ||
        SetUpHandleTableOfType(&system.musicTable, HTYPE_MUSIC, sizeof(MUSICRECORD), ResetMusicEntry,
                               FreeMusicEntry) != 0) {
        return -1;
    }
    // The stream and player lists are initialised only once all three tables exist.
    InitLinkList(&system.streamListHead, &system.streamListTail);
    InitLinkList(&system.playerListHead, &system.playerListTail);
    return 0;
}

void StartSoundThread() {
    SOUNDSYSTEM& system = g_soundSystem;
    // The state is set to running before the thread starts, so the thread's loop condition holds
    // on its first pass.
    system.threadStopState.store(kSoundThreadRunning);
    auto* thread = new plat::Thread;
    thread->SetPriority(plat::ThreadPriority::TimeCritical);
    // If the thread cannot start, system.thread stays null, and StopSoundThread then treats the
    // thread as already stopped.
    if (!thread->Start(RunSoundThread, nullptr)) {
        delete thread;
        return;
    }
    system.thread = thread;
    system.threadId = thread->Id();
}

// Asks the thread to stop and waits for its answer, serving the window meanwhile; false when it has not
// answered in time. The thread is then left alone (it may hold the sound lock), and a later call waits again.
bool StopSoundThread() {
    SOUNDSYSTEM& system = g_soundSystem;
    if (system.thread == nullptr) return true;
    // After a shut-down that gave up, the thread may have answered since: asking again would wait for an
    // answer that never comes.
    std::int32_t running = kSoundThreadRunning;
    // The exchange only turns running into stop-requested; a state already at stopped is left as
    // it is, so the wait below ends at once.
    system.threadStopState.compare_exchange_strong(running, kSoundThreadStopRequested);
    const std::int32_t start = GetMillisecondClock();
    while (system.threadStopState.load() != kSoundThreadStopped) {
        // The difference is masked so that a wrap of the millisecond clock between start and now
        // still gives the elapsed time.
        if (((GetMillisecondClock() - start) & kMillisecondClockMask) >= kSoundThreadAnswerMs) return false;
        PumpWindowMessages();
        plat::SleepMilliseconds(kAnswerPollMs);
    }
    // The join comes only after the thread has stored stopped, which is its last act, so it
    // returns promptly.
    system.thread->Join();
    delete system.thread;
    system.thread = nullptr;
    system.threadId = 0;
    return true;
}

}  // namespace

int StartUpSoundSystem() {
    SOUNDSYSTEM& system = g_soundSystem;
    // Refuses a second start while the system is initialised or a device still exists.
    if (system.initialised.load() != 0 || system.device != nullptr) return -1;
    WriteLogText("DirectSound の初期化を行います\n");
    WriteLogText("DirectSound インターフェースの取得を行います....  ");
    if (plat::CreateSoundDevice(&system.device) != plat::kSoundOk) {
        // The pointer is reset so that HasSoundDevice stays false after a failed creation.
        system.device = nullptr;
        return WriteLogText("DirectSoundインターフェースの作成に失敗しました\n");
    }
    WriteLogText("成功\n");
    WriteLogText("引き続きインターフェースの初期化処理...  ");
    WriteLogText("成功\n");
    if (system.device->SetCooperativeLevel(nullptr, plat::kCooperativePriority) != plat::kSoundOk) {
        return FailStartUp("DirectSoundの協調レベルの設定に失敗しました\n");
    }
    const std::uint32_t primaryFlags =
        plat::kBufferCapsPrimary | (system.softwareLocation != 0 ? plat::kBufferCapsLocSoftware : 0);
    const plat::SoundBufferDesc primaryDesc = {sizeof(plat::SoundBufferDesc), primaryFlags, 0, nullptr};
    if (system.device->CreateSoundBuffer(&primaryDesc, &system.primaryBuffer) != plat::kSoundOk) {
        return FailStartUp("DirectSoundのプライマリサウンドバッファの作成に失敗しました\n");
    }
    SetPrimaryFormat();
    StartSilentBuffer();
    // Default settings copied into every load: memory creation and 2 bytes per Ogg sample.
    system.loadSettings.createType = SOUNDCREATE_MEMORY;
    system.loadSettings.oggBytesPerSample = kDefaultOggBytesPerSample;
    LogDeviceCapabilities();
    // On failure, all three tables are shut down, including those that were set up, and the silent
    // buffer is released. FailStartUp then releases the primary buffer and the device.
    if (SetUpSoundTables() != 0) {
        ShutDownHandleTable(&system.soundTable);
        ShutDownHandleTable(&system.softSoundTable);
        ShutDownHandleTable(&system.musicTable);
        if (system.silentBuffer != nullptr) system.silentBuffer->Release();
        system.silentBuffer = nullptr;
        return FailStartUp("サウンドハンドルテーブルの作成に失敗しました\n");
    }
    // Set before the thread starts, because the thread's loop ends as soon as it reads 0.
    system.initialised.store(1);
    plat::SetMidiOutputDevice(system.device);
    // The sound thread runs only when the machine reports more than one processor.
    if (g_systemInfo.processorCount > 1) StartSoundThread();
    // The activation hooks are installed last, so activation changes reach the sounds only once
    // everything is set up.
    g_activationHooks.suspendAllSounds = SuspendAllSounds;
    g_activationHooks.suspendSoftSoundPlayers = SuspendSoftSoundPlayers;
    WriteLogText("DirectSound の初期化は正常に終了しました\n");
    return 0;
}

int ShutDownSoundSystem() {
    SOUNDSYSTEM& system = g_soundSystem;
    if (system.initialised.load() == 0 || system.device == nullptr) return -1;
    // If the thread has not answered, nothing is torn down and initialised stays 1, so a later
    // call can try again.
    if (!StopSoundThread()) {
        return WriteLogText("サウンドスレッドが応答しないため終了処理を中断しました\n");
    }
    // The capture file is finished before any handle is freed.
    FinishSoundCaptureFile();
    g_activationHooks.suspendAllSounds = nullptr;
    g_activationHooks.suspendSoftSoundPlayers = nullptr;
    // The soft-sound table is freed in two passes, so every player is freed before any soft-sound
    // data.
    FreeAllHandles(&system.soundTable, nullptr);
    FreeAllHandles(&system.softSoundTable, IsSoftSoundPlayer);
    FreeAllHandles(&system.softSoundTable, IsSoftSoundData);
    FreeAllHandles(&system.musicTable, nullptr);
    DeleteTemporaryMidiFile();
    // The music state is cleared only after the music handles and the temporary MIDI file are
    // gone.
    system.music = {};
    ShutDownHandleTable(&system.soundTable);
    ShutDownHandleTable(&system.softSoundTable);
    ShutDownHandleTable(&system.musicTable);
    // The primary buffer is only stopped here; ReleaseDevice releases it once the MIDI output no
    // longer uses the device.
    if (system.primaryBuffer != nullptr) system.primaryBuffer->Stop();
    if (system.silentBuffer != nullptr) {
        system.silentBuffer->Stop();
        system.silentBuffer->Release();
        system.silentBuffer = nullptr;
    }
    plat::SetMidiOutputDevice(nullptr);
    ReleaseDevice();
    WriteLogText("DirectSound の終了処理は正常に終了しました\n");
    // Cleared last, after the device is gone, so start-up's checks pass again.
    system.initialised.store(0);
    return 0;
}

void RunSoundThread(void*) {
    SOUNDSYSTEM& system = g_soundSystem;
    // Runs until a stop is requested or the system is no longer initialised; either way it stores
    // stopped, which is the answer StopSoundThread waits for.
    while (system.threadStopState.load() != kSoundThreadStopRequested && system.initialised.load() != 0) {
        {
            // The sound lock is held only for the stream refills; the soft-sound players are
            // updated outside it.
            SoundLockScope lock;
            RefillAllStreamSounds();
        }
        UpdateSoftSoundPlayers();
        plat::SleepMilliseconds(kSoundThreadPeriodMs);
    }
    system.threadStopState.store(kSoundThreadStopped);
}

// Logs one line for each driver and returns 1 so that enumeration continues.
int LogSoundDriver(const char* description, const char* module, void*) {
    WriteLogFormat("モジュール名:%15s  ドライバ記述:%s ", module, description);
    return 1;
}

}  // namespace vorna
