// Soft-sound players: samples pushed into a player's ring reach the mix a lead behind, silence follows
// when the ring runs dry (and the player notes it), the sound thread or the pump feeds them, activation
// pauses and resumes them, and the table lets go of everything. The program offers no operation that makes
// a player, so the tests make one the way a creator would.
#include "core/activation/activation.h"
#include "core/handle/handle_table.h"
#include "core/memory/tracked_memory.h"
#include "sound/soft_sound_player.h"
#include "sound_test_support.h"
#include "support/wait_until.h"

namespace vorna::test {
namespace {

constexpr SOUNDFORMAT kStereo16 = {plat::kWaveFormatPcm, 2, 44100, 176400, 4, 16, 0};
constexpr std::int32_t kBufferFrames = 4410;
constexpr std::int32_t kLeadFrames = 882;
constexpr int kFeedStepFrames = 441;

// A player as a creator would make it: a silent looping buffer whose first lead is written already, an
// empty ring, on the player list and playing.
int CreateTestPlayer(const SOUNDFORMAT& format, std::int32_t leadFrames = kLeadFrames) {
    SoftSoundLockScope lock;
    HANDLETABLE& table = g_soundSystem.softSoundTable;
    const int handle = AllocateHandle(&table, -1);
    auto* entry = reinterpret_cast<SOFTSOUNDRECORD*>(CheckHandle(&table, handle));
    if (entry == nullptr) return -1;
    entry->player = 1;
    entry->format = format;
    InitRingBuffer(&entry->ring);
    entry->bufferBytes = kBufferFrames * format.blockAlign;
    const plat::SoundBufferDesc desc = {sizeof(plat::SoundBufferDesc), plat::kBufferCapsGlobalFocus,
                                        static_cast<std::uint32_t>(entry->bufferBytes), &format};
    if (OpenSoundBuffer(&entry->buffer, &desc) != 0) return -1;
    LOCKEDAREAS areas{};
    LockAreas(&entry->buffer, 0, static_cast<std::uint32_t>(entry->bufferBytes), &areas);
    FillLockedAreaWithSilence(&format, &areas, static_cast<std::uint32_t>(entry->bufferBytes));
    UnlockAreas(&entry->buffer, &areas);
    entry->leadBytes = leadFrames * format.blockAlign;
    entry->writePosition = entry->leadBytes;
    entry->starvePosition = -1;
    InsertLinkAfter(&g_soundSystem.playerListHead, &entry->linkOrData.playerLink, handle, entry);
    PlaySoundBuffer(&entry->buffer, 1);
    entry->active = 1;
    return handle;
}

SOFTSOUNDRECORD* Player(int handle) {
    return reinterpret_cast<SOFTSOUNDRECORD*>(CheckHandle(&g_soundSystem.softSoundTable, handle));
}

void PushFrames(int handle, const std::vector<std::int16_t>& samples) {
    SoftSoundLockScope lock;
    SOFTSOUNDRECORD* entry = Player(handle);
    const auto bytes = static_cast<std::int32_t>(samples.size() * 2);
    ASSERT_EQ(AppendRingBuffer(&entry->ring, samples.data(), bytes), 0);
    entry->storedFrames += bytes / entry->format.blockAlign;
}

class SoftSoundTest : public SoundSystemTest {
  protected:
    // Feeds and renders in steps of 10 ms, as the pump would between frames.
    static std::vector<std::int16_t> FeedAndRender(int frames) {
        std::vector<std::int16_t> out;
        for (int done = 0; done < frames; done += kFeedStepFrames) {
            EXPECT_EQ(UpdateSoftSoundPlayers(), 0);
            const std::vector<std::int16_t> piece = Render(std::min(kFeedStepFrames, frames - done));
            out.insert(out.end(), piece.begin(), piece.end());
        }
        return out;
    }
};

TEST_F(SoftSoundTest, PushedFramesPlayALeadBehindThenSilence) {
    const int handle = CreateTestPlayer(kStereo16);
    ASSERT_GE(handle, 0);
    const std::vector<std::int16_t> pushed = RampFrames(3000, 1);
    PushFrames(handle, pushed);
    const std::vector<std::int16_t> out = FeedAndRender(3 * kBufferFrames);
    std::vector<std::int16_t> expected(2 * kLeadFrames, 0);
    expected.insert(expected.end(), pushed.begin(), pushed.end());
    expected.resize(out.size(), 0);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(Player(handle)->storedFrames, 0);
    EXPECT_EQ(Player(handle)->ring.stored, 0);
}

TEST_F(SoftSoundTest, StarvationIsNotedAndEndsWithNewData) {
    const int handle = CreateTestPlayer(kStereo16);
    ASSERT_GE(handle, 0);
    PushFrames(handle, RampFrames(1000, 1));
    // The first feed writes a lead of data after the primed lead; the third, when the cursor reaches the
    // refill point, the rest of the data and silence after it.
    FeedAndRender(3 * kFeedStepFrames);
    const SOFTSOUNDRECORD* entry = Player(handle);
    EXPECT_EQ(entry->starvePosition, (kLeadFrames + 1000) * 4);
    EXPECT_EQ(entry->starved, 0);
    FeedAndRender(kLeadFrames + 1000);
    EXPECT_EQ(entry->starved, 1);

    PushFrames(handle, RampFrames(500, 7));
    for (int step = 0; step < 10 && entry->storedFrames != 0; ++step) FeedAndRender(kFeedStepFrames);
    ASSERT_EQ(entry->storedFrames, 0);
    EXPECT_EQ(entry->starved, 0);
    EXPECT_EQ(entry->starvePosition, -1);
    // The next write of silence marks where the new data ends, and the cursor reaches it again.
    FeedAndRender(kBufferFrames);
    EXPECT_NE(entry->starvePosition, -1);
    EXPECT_EQ(entry->starved, 1);
}

TEST_F(SoftSoundTest, LeadOfMostOfTheBufferStillFeeds) {
    // A refill may reach past the buffer's size; it is cut to the buffer instead of failing every time.
    const int handle = CreateTestPlayer(kStereo16, kBufferFrames * 3 / 4);
    ASSERT_GE(handle, 0);
    PushFrames(handle, RampFrames(kBufferFrames * 2, 1));
    FeedAndRender(kBufferFrames * 3);
    EXPECT_EQ(Player(handle)->storedFrames, 0);
}

TEST_F(SoftSoundTest, EightBitSilenceIsTheMidpoint) {
    constexpr SOUNDFORMAT kMono8 = {plat::kWaveFormatPcm, 1, 44100, 44100, 1, 8, 0};
    const int handle = CreateTestPlayer(kMono8);
    ASSERT_GE(handle, 0);
    FeedAndRender(3 * kBufferFrames);
    std::uint8_t* area1 = nullptr;
    std::uint32_t size1 = 0;
    void* area2 = nullptr;
    std::uint32_t size2 = 0;
    SOFTSOUNDRECORD* entry = Player(handle);
    ASSERT_EQ(LockSoundBuffer(0, &entry->buffer, kBufferFrames, reinterpret_cast<void**>(&area1), &size1,
                              &area2, &size2),
              0);
    EXPECT_EQ(std::count(area1, area1 + size1, 127), static_cast<std::ptrdiff_t>(size1));
    UnlockSoundBuffer(&entry->buffer, area1, size1, area2, size2);
}

TEST_F(SoftSoundTest, ActivationPausesAndResumesPlayers) {
    EXPECT_EQ(g_activationHooks.suspendSoftSoundPlayers, SuspendSoftSoundPlayers);
    const int playing = CreateTestPlayer(kStereo16);
    const int stopped = CreateTestPlayer(kStereo16);
    ASSERT_GE(stopped, 0);
    StopSoundBuffer(&Player(stopped)->buffer);
    std::uint32_t status = 0;

    EXPECT_EQ(SuspendSoftSoundPlayers(1), 0);
    EXPECT_EQ(Player(playing)->suspended, 1);
    EXPECT_EQ(Player(playing)->wasPlaying, 1);
    EXPECT_EQ(Player(stopped)->wasPlaying, 0);
    QuerySoundBufferPlaying(&Player(playing)->buffer, &status);
    EXPECT_EQ(status & plat::kStatusPlaying, 0u);
    // A second pause finds them paused already and keeps what it noted.
    EXPECT_EQ(SuspendSoftSoundPlayers(1), 0);
    EXPECT_EQ(Player(playing)->wasPlaying, 1);

    EXPECT_EQ(SuspendSoftSoundPlayers(0), 0);
    QuerySoundBufferPlaying(&Player(playing)->buffer, &status);
    EXPECT_EQ(status & plat::kStatusPlaying, plat::kStatusPlaying);
    QuerySoundBufferPlaying(&Player(stopped)->buffer, &status);
    EXPECT_EQ(status & plat::kStatusPlaying, 0u);
    EXPECT_EQ(Player(playing)->suspended, 0);
}

TEST_F(SoftSoundTest, HooksReturnAtOnceWithoutPlayersAndRefuseWithoutTheSystem) {
    EXPECT_EQ(UpdateSoftSoundPlayers(), 0);
    EXPECT_EQ(SuspendSoftSoundPlayers(1), 0);
    EXPECT_EQ(SuspendSoftSoundPlayers(0), 0);
    ShutDownSoundSystem();
    EXPECT_EQ(UpdateSoftSoundPlayers(), -1);
    EXPECT_EQ(SuspendSoftSoundPlayers(1), -1);
    EXPECT_EQ(g_activationHooks.suspendSoftSoundPlayers, nullptr);
}

TEST_F(SoftSoundTest, PlayersAndDataAreLetGo) {
    const std::int32_t before = g_trackedMemory.liveCount;
    const int first = CreateTestPlayer(kStereo16);
    const int second = CreateTestPlayer(kStereo16);
    PushFrames(first, RampFrames(100));
    PushFrames(second, RampFrames(100));
    const int data = AllocateHandle(&g_soundSystem.softSoundTable, -1);
    Player(data)->linkOrData.data.block =
        static_cast<std::uint8_t*>(AllocTrackedMemory(64, __FILE__, __LINE__));

    EXPECT_EQ(FreeHandle(&g_soundSystem.softSoundTable, first), 0);
    // The list holds only the second player now; feeding walks it safely.
    EXPECT_EQ(g_soundSystem.playerListHead.next->handle, second);
    EXPECT_EQ(UpdateSoftSoundPlayers(), 0);
    // Shut-down's order: the data goes while players are kept, then the players.
    HANDLETABLE& table = g_soundSystem.softSoundTable;
    EXPECT_EQ(FreeAllHandles(&table, IsSoftSoundPlayer), 0);
    EXPECT_EQ(table.liveCount, 1);
    EXPECT_EQ(FreeAllHandles(&table, IsSoftSoundData), 0);
    EXPECT_EQ(table.liveCount, 0);
    EXPECT_EQ(g_soundSystem.playerListHead.next, &g_soundSystem.playerListTail);
    EXPECT_EQ(g_trackedMemory.liveCount, before);
}

class SoftSoundThreadTest : public testing::Test {
  protected:
    void SetUp() override {
        OpenTestLog();
        plat::SetAudioBackend(plat::AudioBackendKind::RealtimeNull);
        savedProcessors_ = g_systemInfo.processorCount;
        g_systemInfo.processorCount = 2;
        ASSERT_EQ(StartUpSoundSystem(), 0);
    }
    void TearDown() override {
        ShutDownSoundSystem();
        g_systemInfo.processorCount = savedProcessors_;
        plat::SetAudioBackend(plat::AudioBackendKind::System);
    }
    std::int32_t savedProcessors_ = 0;
};

TEST_F(SoftSoundThreadTest, TheSoundThreadFeedsPlayers) {
    const int handle = CreateTestPlayer(kStereo16);
    ASSERT_GE(handle, 0);
    PushFrames(handle, RampFrames(44100 / 10));
    const SOFTSOUNDRECORD* entry = Player(handle);
    const auto starved = [entry] {
        SoftSoundLockScope lock;
        return entry->starved != 0;
    };
    EXPECT_TRUE(WaitUntil(starved));
    SoftSoundLockScope lock;
    EXPECT_EQ(entry->storedFrames, 0);
    EXPECT_EQ(entry->starved, 1);
}

}  // namespace
}  // namespace vorna::test
