// The synthesiser as songs play on it: a drum song sounds as the synthesiser library renders it with its
// whole sound font in memory, sample for sample.
#include "platform/midi/midi_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/sound_device.h"
#include "support/midi_song.h"

namespace plat::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;
using vorna::test::kMidiTicksPerHalfSecond;
using vorna::test::kMixFramesPerHalfSecond;
using vorna::test::PutBigEndian;
using vorna::test::PutVariableLength;

constexpr int kBlockFrames = 1024;
constexpr std::uint8_t kDrumKeys[] = {35, 36, 38, 40, 42, 46, 49, 51};

// A hit on each of the drum kit's keys a quarter second apart, the kit's tails left to ring a second.
Bytes DrumSong() {
    Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};  // 500000 us a quarter note
    for (const std::uint8_t key : kDrumKeys) {
        track.insert(track.end(), {0x00, 0x99, key, 0x7F});
        PutVariableLength(track, kMidiTicksPerHalfSecond / 2);
        track.insert(track.end(), {0x89, key, 0x00});
    }
    PutVariableLength(track, 2 * kMidiTicksPerHalfSecond);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    Bytes song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    PutBigEndian(song, kMidiTicksPerHalfSecond, 2);
    song.insert(song.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(song, static_cast<std::uint32_t>(track.size()), 4);
    song.insert(song.end(), track.begin(), track.end());
    return song;
}

// The frames of a renderer that adds to an accumulator, taken in the mix's blocks.
template <typename Renderer>
std::vector<float> RenderInBlocks(int frames, Renderer render) {
    std::vector<float> out(static_cast<std::size_t>(frames) * kMixChannels);
    for (int at = 0; at < frames; at += kBlockFrames)
        render(&out[static_cast<std::size_t>(at) * kMixChannels], std::min(kBlockFrames, frames - at));
    return out;
}

// The library alone with every sample of the first font that loads, in 16-bit sample units as
// MidiSynth::Render gives them.
std::vector<float> RenderWithEverySampleLoaded(const Bytes& song, int frames) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kMixRate);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 0);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    const auto loads = [&](const char* path) { return fluid_synth_sfload(synth, path, 1) != FLUID_FAILED; };
    std::vector<float> out;
    if (std::any_of(std::begin(kGeneralMidiFonts), std::end(kGeneralMidiFonts), loads)) {
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add_mem(player, song.data(), song.size());
        fluid_player_play(player);
        out = RenderInBlocks(frames, [&](float* block, int count) {
            fluid_synth_write_float(synth, count, block, 0, 2, block, 1, 2);
        });
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    for (float& sample : out) sample *= 32767.0f;
    return out;
}

std::vector<float> RenderThroughMidiSynth(const Bytes& song, int frames) {
    const std::unique_ptr<MidiSynth> synth = MidiSynth::Create();
    if (synth == nullptr || !synth->Start(song)) return {};
    return RenderInBlocks(frames, [&](float* block, int count) { synth->Render(block, count); });
}

TEST(MidiSynth, DrumsSoundAsWithEverySampleOfTheFontLoaded) {
    const Bytes song = DrumSong();
    // The hits and a little of the tails, ending before the song does.
    const int frames = 5 * kMixFramesPerHalfSecond;
    const std::vector<float> reference = RenderWithEverySampleLoaded(song, frames);
    const std::vector<float> ours = RenderThroughMidiSynth(song, frames);
    ASSERT_EQ(ours.size(), reference.size());
    float peak = 0.0f;
    float difference = 0.0f;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        peak = std::max(peak, std::abs(reference[i]));
        difference = std::max(difference, std::abs(ours[i] - reference[i]));
    }
    EXPECT_GT(peak, 1000.0f);
    EXPECT_LE(difference, 1.0f);
}

}  // namespace
}  // namespace plat::detail
