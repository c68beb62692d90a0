// The MIDI sequencer behind the media-control commands: what opening refuses, a song rendered into the
// mix of a manual device and its end notification at the song's length, stopping and going on, and the
// output device going away under an open sequencer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/midi/mci_sequencer.h"
#include "platform_window/window_test_support.h"
#include "support/midi_song.h"
#include "support/wait_until.h"

namespace plat {
namespace {

using vorna::test::kMixFramesPerHalfSecond;
using vorna::test::OneNoteSong;
using vorna::test::WriteSong;

// The render step of every loop here; the timing bounds below are written in multiples of it.
constexpr int kStepFrames = 441;

// Passes the parameter block as the integer that SendMciCommand takes; null becomes 0.
std::uint32_t Send(std::uint32_t device, std::uint32_t message, std::uintptr_t flags, void* parms) {
    return SendMciCommand(device, message, flags, reinterpret_cast<std::uintptr_t>(parms));
}

// Opens path as a sequencer element with the type and element flags. The id is copied out whatever
// the result, so it is only meaningful after a result of 0.
std::uint32_t OpenSong(const char* path, std::uint32_t* device) {
    MciOpenParms open{0, 0, kMciSequencerType, path, nullptr};
    const std::uint32_t result = Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &open);
    *device = open.deviceId;
    return result;
}

class SequencerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The manual null backend renders only when RenderFrames is called, so song time advances
        // only as the test renders.
        SetAudioBackend(AudioBackendKind::ManualNull);
        ASSERT_EQ(CreateSoundDevice(&device_), kSoundOk);
        // The output is set before any open, since the first test shows opening with no output
        // fails with kMciErrHardware.
        SetMidiOutputDevice(device_);
        WriteSong("song.mid", OneNoteSong(vorna::test::kMidiTicksPerHalfSecond));
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the output is detached before the device is released, and the
        // system backend is restored for later tests.
        SetMidiOutputDevice(nullptr);
        device_->Release();
        SetAudioBackend(AudioBackendKind::System);
    }

    // The peak of the next frames of the mix.
    int RenderPeak(int frames) {
        // Interleaved stereo: two 16-bit samples per frame.
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        device_->RenderFrames(out.data(), frames);
        int peak = 0;
        for (const std::int16_t sample : out) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        return peak;
    }

    // Renders in 10 ms steps until the window has a notification waiting; the frames rendered, or -1.
    int RenderUntilNotified(WindowHandle window, int limitFrames, Message* notification) {
        // The queue is checked before each step, so a notification already waiting returns 0. With
        // a limit of 0 there is a single check, giving 0 or -1. Messages other than MM_MCINOTIFY
        // are removed and dropped.
        for (int rendered = 0; rendered <= limitFrames; rendered += kStepFrames) {
            if (PeekMessage(notification, PeekScope::OneWindow, window, PeekAction::Remove) &&
                notification->message == MM_MCINOTIFY) {
                return rendered;
            }
            RenderPeak(kStepFrames);
        }
        return -1;
    }

    std::uint32_t Mode(std::uint32_t device) {
        MciStatusParms status{0, 0, MCI_STATUS_MODE, 0};
        // A failing status query is recorded as a test failure, but the result field is still
        // returned.
        EXPECT_EQ(Send(device, MCI_STATUS, MCI_STATUS_ITEM, &status), 0u);
        return static_cast<std::uint32_t>(status.result);
    }

    SoundDevice* device_ = nullptr;
};

TEST_F(SequencerTest, OpeningRefusesWhatItCannotPlay) {
    WriteSong("not-midi.mid", std::vector<std::uint8_t>(64, 'x'));
    // After the header, a chunk of another kind whose length points back at itself.
    WriteSong("chunk-pointing-back.mid", {'M', 'T',  'h',  'd', 0,   0,   0,   6,    0,    0,    0,
                                          1,   0x01, 0xE0, 'X', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFC});
    // A device type other than the sequencer's, and an open that has neither the element flag nor
    // a path.
    MciOpenParms wrongType{0, 0, "waveaudio", "song.mid", nullptr};
    MciOpenParms noElement{0, 0, kMciSequencerType, nullptr, nullptr};
    std::uint32_t device = 0;
    EXPECT_EQ(OpenSong("missing.mid", &device), kMciErrFileNotFound);
    EXPECT_EQ(OpenSong("not-midi.mid", &device), kMciErrInvalidFile);
    EXPECT_EQ(OpenSong("chunk-pointing-back.mid", &device), kMciErrInvalidFile);
    EXPECT_EQ(Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &wrongType), kMciErrInvalidDeviceName);
    EXPECT_EQ(Send(0, MCI_OPEN, MCI_OPEN_ELEMENT, &noElement), kMciErrMissingParameter);

    ASSERT_EQ(OpenSong("song.mid", &device), 0u);
    std::uint32_t second = 0;
    // While the file is open, a second open of it is refused.
    EXPECT_EQ(OpenSong("song.mid", &second), kMciErrDeviceOpen);
    // device + 1 is an id that was never handed out.
    EXPECT_EQ(Send(device + 1, MCI_PLAY, 0, nullptr), kMciErrInvalidDeviceId);
    MciPlayParms midway{0, 1000, 0};
    // A start of 1000 lies outside the half-second song, so the play is refused.
    EXPECT_EQ(Send(device, MCI_PLAY, MCI_FROM, &midway), kMciErrOutOfRange);
    EXPECT_EQ(Send(device, MCI_CLOSE, 0, nullptr), 0u);
    // Closing frees the id, so a second close finds no device.
    EXPECT_EQ(Send(device, MCI_CLOSE, 0, nullptr), kMciErrInvalidDeviceId);

    SetMidiOutputDevice(nullptr);
    // With the output detached, even a valid file fails to open.
    EXPECT_EQ(OpenSong("song.mid", &device), kMciErrHardware);
}

TEST_F(SequencerTest, SongPlaysIntoTheMixAndNotifiesAtItsEnd) {
    testing::RecordingWindow window;
    std::uint32_t device = 0;
    ASSERT_EQ(OpenSong("song.mid", &device), 0u);
    // Opening alone leaves the mix silent and the mode stopped.
    EXPECT_EQ(RenderPeak(kStepFrames), 0);
    EXPECT_EQ(Mode(device), MCI_MODE_STOP);
    MciPlayParms play{reinterpret_cast<std::uintptr_t>(window.handle()), 0, 0};
    ASSERT_EQ(Send(device, MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play), 0u);
    EXPECT_EQ(Mode(device), MCI_MODE_PLAY);
    // Peaks are in 16-bit sample units; the note must sound within the first four steps after
    // play.
    EXPECT_GT(RenderPeak(kStepFrames * 4), 1000);

    Message notification{};
    const int rendered = RenderUntilNotified(window.handle(), 4 * kMixFramesPerHalfSecond, &notification);
    // The song is half a second long; its time is the mix's.
    EXPECT_GE(rendered + kStepFrames * 5, kMixFramesPerHalfSecond);
    EXPECT_LE(rendered + kStepFrames * 5, kMixFramesPerHalfSecond + 4 * kStepFrames);
    EXPECT_EQ(notification.wParam, kMciNotifySuccessful);
    // The notification carries the device id in lParam.
    EXPECT_EQ(notification.lParam, static_cast<LPARAM>(device));
    EXPECT_EQ(Mode(device), MCI_MODE_STOP);

    // Played again from the start, it sounds and ends once more.
    ASSERT_EQ(Send(device, MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play), 0u);
    EXPECT_GT(RenderPeak(kStepFrames * 4), 1000);
    EXPECT_GE(RenderUntilNotified(window.handle(), 4 * kMixFramesPerHalfSecond, &notification), 0);
    // Played on from its end, it is over at once.
    ASSERT_EQ(Send(device, MCI_PLAY, MCI_NOTIFY, &play), 0u);
    EXPECT_EQ(RenderUntilNotified(window.handle(), 0, &notification), 0);
    EXPECT_EQ(Send(device, MCI_CLOSE, 0, nullptr), 0u);
}

TEST_F(SequencerTest, StoppedSongIsSilentAndGoesOnWhereItStopped) {
    testing::RecordingWindow window;
    std::uint32_t device = 0;
    ASSERT_EQ(OpenSong("song.mid", &device), 0u);
    MciPlayParms play{reinterpret_cast<std::uintptr_t>(window.handle()), 0, 0};
    ASSERT_EQ(Send(device, MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play), 0u);
    RenderPeak(kMixFramesPerHalfSecond / 2);
    ASSERT_EQ(Send(device, MCI_STOP, 0, nullptr), 0u);
    EXPECT_EQ(Mode(device), MCI_MODE_STOP);
    // Two half-seconds let the tail decay; the next two must then be entirely silent.
    RenderPeak(kMixFramesPerHalfSecond * 2);  // the note's release and the reverb die away
    EXPECT_EQ(RenderPeak(kMixFramesPerHalfSecond * 2), 0);
    Message notification{};
    // A stopped play tells nothing.
    EXPECT_FALSE(PeekMessage(&notification, PeekScope::OneWindow, window.handle(), PeekAction::Remove));

    // Resuming without MCI_FROM: a quarter second was played before the stop, so the end must come
    // within the remaining quarter second plus four steps. A restart from the beginning would need
    // about half a second.
    ASSERT_EQ(Send(device, MCI_PLAY, MCI_NOTIFY, &play), 0u);
    const int rendered = RenderUntilNotified(window.handle(), 4 * kMixFramesPerHalfSecond, &notification);
    ASSERT_GE(rendered, 0);
    EXPECT_LE(rendered, kMixFramesPerHalfSecond / 2 + 4 * kStepFrames);
    EXPECT_EQ(Send(device, MCI_CLOSE, 0, nullptr), 0u);
}

TEST(SequencerOnItsOutputThread, SongEndsAndNotifiesFromTheOutputThread) {
    // The realtime null backend renders on its own thread, so nothing is rendered here; the test
    // polls until that thread posts the notification.
    SetAudioBackend(AudioBackendKind::RealtimeNull);
    SoundDevice* device = nullptr;
    ASSERT_EQ(CreateSoundDevice(&device), kSoundOk);
    SetMidiOutputDevice(device);
    WriteSong("song.mid", OneNoteSong(vorna::test::kMidiTicksPerHalfSecond));
    testing::RecordingWindow window;
    std::uint32_t id = 0;
    ASSERT_EQ(OpenSong("song.mid", &id), 0u);
    MciPlayParms play{reinterpret_cast<std::uintptr_t>(window.handle()), 0, 0};
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play), 0u);
    Message notification{};
    EXPECT_TRUE(vorna::test::WaitUntil([&] {
        return PeekMessage(&notification, PeekScope::OneWindow, window.handle(), PeekAction::Remove) &&
               notification.message == MM_MCINOTIFY;
    }));
    EXPECT_EQ(notification.lParam, static_cast<LPARAM>(id));
    // Manual cleanup, since this test has no fixture, in the same order as the fixture's TearDown.
    SetMidiOutputDevice(nullptr);
    device->Release();
    SetAudioBackend(AudioBackendKind::System);
}

TEST_F(SequencerTest, OutputGoingAwayClosesTheSequencer) {
    std::uint32_t device = 0;
    ASSERT_EQ(OpenSong("song.mid", &device), 0u);
    MciPlayParms play{0, 0, 0};
    // Play without MCI_NOTIFY and with no window, so detaching the output is the only thing that
    // ends it.
    ASSERT_EQ(Send(device, MCI_PLAY, MCI_FROM, &play), 0u);
    SetMidiOutputDevice(nullptr);
    // Detaching the output while the song plays closes the sequencer: the mix goes silent and the
    // id is no longer valid. TearDown's detach that follows is then a second one.
    EXPECT_EQ(RenderPeak(kStepFrames * 4), 0);
    EXPECT_EQ(Send(device, MCI_STOP, 0, nullptr), kMciErrInvalidDeviceId);
}

}  // namespace
}  // namespace plat
