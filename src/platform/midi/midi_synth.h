// Internal to platform/midi: the General MIDI synthesiser (FluidSynth at the mix rate) with its sound
// font, and the songs it plays from standard MIDI files held in memory. Songs advance only while the
// synthesiser renders, so a song's time is the time of the mix it is rendered into.
#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace plat::detail {

// The sound fonts tried in turn: the system's General MIDI font (which a user may point at a larger
// one), then the small font the program depends on.
inline constexpr const char* kGeneralMidiFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                                    "/usr/share/sounds/sf2/TimGM6mb.sf2"};

class MidiSynth {
  public:
    // Null when FluidSynth or every sound font fails.
    static std::unique_ptr<MidiSynth> Create();
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // The song from its start, as ReadStandardMidiFile gives it; false when the synthesiser refuses it.
    bool Start(const std::vector<std::uint8_t>& song);
    // The song holds its place; Resume goes on from there.
    void Pause();
    void Resume();
    // Every note cut and the song dropped.
    void Stop();
    // A song is started (playing or paused) and has not played to its end.
    bool HasSongToPlay() const;
    bool IsPaused() const { return paused_; }
    // Adds frames of the synthesiser's stereo output at the mix rate, in 16-bit sample units.
    void Render(float* accumulator, int frames);

  private:
    MidiSynth(fluid_settings_t* settings, fluid_synth_t* synth) : settings_(settings), synth_(synth) {}
    void DropSong();
    // Under a started, unpaused song.
    bool HasSongReachedItsEnd() const;

    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
    fluid_player_t* song_ = nullptr;
    bool paused_ = false;
    std::vector<float> scratch_;
};

}  // namespace plat::detail
