#include "platform/midi/midi_synth.h"

#include <mutex>

#include "platform/audio/sound_device.h"

namespace plat::detail {

namespace {

constexpr float kFloatToSample = 32767.0f;
constexpr int kLogLevels[] = {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG};

// The library's messages would go to the standard streams; the engine reports failures itself.
void QuietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int level : kLogLevels) fluid_set_log_function(level, nullptr, nullptr);
    });
}

fluid_settings_t* MakeSettings() {
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", kMixRate);
    // The whole font is read at the start (for the General MIDI font some 6 MB and a few tenths of a
    // second, once): samples read only when a song selects their instrument sound different where they
    // loop, which clicks in the drums.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 0);
    // Songs advance with the rendered samples, not with a clock of their own.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    return settings;
}

bool LoadFirstFont(fluid_synth_t* synth) {
    for (const char* path : kGeneralMidiFonts) {
        if (fluid_is_soundfont(path) && fluid_synth_sfload(synth, path, 1) != FLUID_FAILED) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<MidiSynth> MidiSynth::Create() {
    QuietLibraryLog();
    fluid_settings_t* settings = MakeSettings();
    if (settings == nullptr) return nullptr;
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth == nullptr || !LoadFirstFont(synth)) {
        if (synth != nullptr) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return nullptr;
    }
    return std::unique_ptr<MidiSynth>(new MidiSynth(settings, synth));
}

MidiSynth::~MidiSynth() {
    DropSong();
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
}

bool MidiSynth::Start(const std::vector<std::uint8_t>& song) {
    Stop();
    song_ = new_fluid_player(synth_);
    if (song_ == nullptr) return false;
    if (fluid_player_add_mem(song_, song.data(), song.size()) != FLUID_OK ||
        fluid_player_play(song_) != FLUID_OK) {
        DropSong();
        return false;
    }
    paused_ = false;
    return true;
}

void MidiSynth::Pause() {
    if (song_ == nullptr || paused_) return;
    fluid_player_stop(song_);
    fluid_synth_all_notes_off(synth_, -1);
    paused_ = true;
}

void MidiSynth::Resume() {
    if (song_ == nullptr || !paused_) return;
    fluid_player_play(song_);
    paused_ = false;
}

void MidiSynth::Stop() {
    DropSong();
    fluid_synth_all_sounds_off(synth_, -1);
    fluid_synth_system_reset(synth_);
}

bool MidiSynth::HasSongToPlay() const {
    return song_ != nullptr;
}

void MidiSynth::Render(float* accumulator, int frames) {
    scratch_.resize(static_cast<std::size_t>(frames) * kMixChannels);
    if (fluid_synth_write_float(synth_, frames, scratch_.data(), 0, 2, scratch_.data(), 1, 2) != FLUID_OK)
        return;
    // The notes still sounding die away after the song is dropped.
    if (song_ != nullptr && !paused_ && HasSongReachedItsEnd()) DropSong();
    for (std::size_t i = 0; i < scratch_.size(); ++i) accumulator[i] += scratch_[i] * kFloatToSample;
}

bool MidiSynth::HasSongReachedItsEnd() const {
    if (fluid_player_get_status(song_) == FLUID_PLAYER_DONE) return true;
    // The player itself lingers for seconds after the last event; the song ends at its last tick.
    const int total = fluid_player_get_total_ticks(song_);
    return total > 0 && fluid_player_get_current_tick(song_) >= total;
}

void MidiSynth::DropSong() {
    if (song_ == nullptr) return;
    fluid_player_stop(song_);
    delete_fluid_player(song_);
    song_ = nullptr;
    paused_ = false;
}

}  // namespace plat::detail
