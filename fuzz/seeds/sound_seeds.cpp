// The seeds of the sound targets: WAVE, Ogg Vorbis and MP3 files for the converter, MIDI songs.
#include "seed_files.h"
#include "sound/sound_test_support.h"
#include "support/midi_song.h"

namespace vorna::test {

void SoundSeeds() {
    // The first byte is the target's option byte: 0 enables every method.
    const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768, 0, 5, -5};
    Seed("sound_convert", "pcm_mono.wav", Joined({Bytes{0}, PcmWave(1, 22050, samples)}));
    Seed("sound_convert", "pcm_stereo.wav", Joined({Bytes{0}, PcmWave(2, 44100, samples)}));
    Seed("sound_convert", "vorbis.ogg", Joined({Bytes{0}, EncodeOggVorbis(1, 8000, 400)}));
    Seed("sound_convert", "vorbis_8bit.ogg", Joined({Bytes{0x20}, EncodeOggVorbis(2, 11025, 300)}));
    Seed("sound_convert", "id3v2.mp3",
         Joined({Bytes{0}, ReadWhole(std::filesystem::path(VORNA_TESTS_DIR) /
                                     "sound/fixtures/tone_8k_mpeg25_id3v2.mp3")}));
    Seed("sound_convert", "id3v1.mp3",
         Joined({Bytes{0}, ReadWhole(std::filesystem::path(VORNA_TESTS_DIR) /
                                     "sound/fixtures/tone_22k_mono_id3v1.mp3")}));

    Seed("midi_song", "one_note.mid", OneNoteSong(240));
    Bytes twoTracks = OneNoteSong(120);
    twoTracks[9] = 1;   // format 1
    twoTracks[11] = 2;  // two tracks: the same one again
    const Bytes track(twoTracks.begin() + 14, twoTracks.end());
    twoTracks.insert(twoTracks.end(), track.begin(), track.end());
    Seed("midi_song", "two_tracks.mid", twoTracks);
}

}  // namespace vorna::test
