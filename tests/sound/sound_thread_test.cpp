// The sound thread: it refills stream sounds on its own, and shut-down neither skips its answer nor waits
// forever for it.
#include "core/system/system_info.h"
#include "sound/sound_handle.h"
#include "sound_test_support.h"
#include "support/thread_probe.h"
#include "support/wait_until.h"

namespace vorna::test {
namespace {

class SoundThreadTest : public testing::Test {
  protected:
    void SetUp() override {
        OpenTestLog();
        plat::SetAudioBackend(plat::AudioBackendKind::RealtimeNull);
        savedProcessors_ = g_systemInfo.processorCount;
        g_systemInfo.processorCount = 2;
        LoadAcmLibrary();
        ASSERT_EQ(StartUpSoundSystem(), 0);
        ASSERT_NE(g_soundSystem.thread, nullptr);
    }
    void TearDown() override {
        ShutDownSoundSystem();
        FreeAcmLibrary();
        g_systemInfo.processorCount = savedProcessors_;
        plat::SetAudioBackend(plat::AudioBackendKind::System);
    }

    std::int32_t savedProcessors_ = 0;
};

TEST_F(SoundThreadTest, StreamsPlayToTheirEndOnTheThread) {
    WriteFile("stream.wav", PcmWave(2, 44100, RampFrames(44100 / 5)));
    g_soundSystem.loadSettings.createType = SOUNDCREATE_STREAM_MEMORY;
    const int handle = LoadSoundFile("stream.wav", 1, -1);
    g_soundSystem.loadSettings.createType = SOUNDCREATE_MEMORY;
    ASSERT_GE(handle, 0);
    ASSERT_EQ(PlaySoundHandle(handle, SOUNDPLAY_BACKGROUND, 1), 0);
    // Only a refill notices that the cursor passed the end of the data; the buffer itself loops.
    EXPECT_TRUE(WaitUntil([handle] { return IsSoundPlaying(handle) != 1; }));
    EXPECT_EQ(IsSoundPlaying(handle), 0);
    EXPECT_EQ(ShutDownSoundSystem(), 0);
    EXPECT_EQ(g_soundSystem.thread, nullptr);
}

TEST_F(SoundThreadTest, ShutDownGivesUpOnAStuckThreadAndFinishesLater) {
    EnterLock(&g_soundSystem.soundTable.lock);
    EXPECT_TRUE(WaitUntil([] { return ThreadsWaitingOn(g_soundSystem.soundTable.lock) > 0; }));
    EXPECT_EQ(ShutDownSoundSystem(), -1);
    EXPECT_NE(ReadTestLog().find("サウンドスレッドが応答しないため終了処理を中断しました"),
              std::string::npos);
    EXPECT_TRUE(HasSoundDevice());
    LeaveLock(&g_soundSystem.soundTable.lock);
    // The stop asked for above is answered once the thread has its lock and goes round.
    EXPECT_TRUE(WaitUntil([] { return g_soundSystem.threadStopState.load() == kSoundThreadStopped; }));
    EXPECT_EQ(ShutDownSoundSystem(), 0);
    EXPECT_FALSE(HasSoundDevice());
}

}  // namespace
}  // namespace vorna::test
