// A standard MIDI file as the sequencer plays it: taken when its structure holds, started on the General
// MIDI synthesiser and rendered for up to two seconds of the mix, or until the song ends.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/midi/midi_synth.h"
#include "platform/midi/standard_midi_file.h"

namespace {

constexpr int kBlockFrames = 1024;
constexpr int kMaxBlocks = 2 * plat::kMixRate / kBlockFrames;

plat::detail::MidiSynth& Synth() {
    static const std::unique_ptr<plat::detail::MidiSynth> synth = plat::detail::MidiSynth::Create();
    // Without a sound font nothing is tested: the font is one of the program's dependencies.
    if (synth == nullptr) std::abort();
    return *synth;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    std::vector<std::uint8_t> song;
    if (plat::detail::ReadStandardMidiFile(file, &song) != 0) return 0;
    plat::detail::MidiSynth& synth = Synth();
    if (!synth.Start(song)) return 0;
    std::vector<float> mix(static_cast<std::size_t>(kBlockFrames) * plat::kMixChannels);
    for (int block = 0; block < kMaxBlocks && synth.HasSongToPlay(); ++block)
        synth.Render(mix.data(), kBlockFrames);
    synth.Stop();
    return 0;
}
