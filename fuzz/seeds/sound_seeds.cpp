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
    // Headers that claim more than their data: fields that disagree, rates no device has.
    const auto with = [](Bytes body, std::size_t offset, std::uint16_t value) {
        body[offset] = static_cast<std::uint8_t>(value);
        body[offset + 1] = static_cast<std::uint8_t>(value >> 8);
        return body;
    };
    const auto wave = [](const Bytes& format) {
        return Joined({Bytes{0}, RiffWave({{"fmt ", format}, {"data", Bytes(256, 0x80)}})});
    };
    const Bytes pcmMono = FormatBody(plat::kWaveFormatPcm, 1, 22050, 16);
    Seed("sound_convert", "pcm_bits_past_any_sample.wav", wave(with(with(pcmMono, 12, 63564), 14, 65519)));
    Seed("sound_convert", "pcm_block_of_a_frame_and_a_half.wav", wave(with(pcmMono, 12, 3)));
    Seed("sound_convert", "pcm_rate_past_any_device.wav",
         wave(FormatBody(plat::kWaveFormatPcm, 1, 2000000000, 8)));
    Seed("sound_convert", "float_rate_past_any_device.wav",
         wave(FormatBody(plat::kWaveFormatIeeeFloat, 1, 500000000, 32)));
    Bytes mp3InWave = with(with(FormatBody(plat::kWaveFormatMpegLayer3, 2, 44100, 0), 8, 1), 12, 1);
    mp3InWave[16] = 12;  // the layer III fields follow
    mp3InWave.insert(mp3InWave.end(), {1, 0, 2, 0, 0, 0, 0xA1, 0x01, 1, 0, 0xBC, 0x02});
    Seed("sound_convert", "mp3_byte_rate_of_one.wav", wave(mp3InWave));
    // Recorders' layouts: chunks of their own before the format (one of odd size with its pad byte, one
    // that runs past the file), extensible formats of PCM, float and another sub-format.
    const Bytes pcmStereo = FormatBody(plat::kWaveFormatPcm, 2, 44100, 16);
    Seed("sound_convert", "chunks_before_the_format.wav",
         Joined({Bytes{0}, RiffWave({{"JUNK", Bytes(7, 0)},
                                     {"LIST", Bytes(12, 'i')},
                                     {"fmt ", pcmStereo},
                                     {"data", SamplesAsBytes(samples)}})}));
    Bytes chunkPastTheFile = RiffWave({{"JUNK", Bytes(4, 0)}, {"fmt ", pcmStereo}, {"data", Bytes(64, 0)}});
    chunkPastTheFile[16] = 0xF0;
    chunkPastTheFile[19] = 0x7F;
    Seed("sound_convert", "chunk_before_the_format_past_the_file.wav", Joined({Bytes{0}, chunkPastTheFile}));
    Seed("sound_convert", "extensible_pcm.wav",
         Joined({Bytes{0}, RiffWave({{"fmt ", ExtensibleFormatBody(plat::kWaveFormatPcm, 2, 44100, 16)},
                                     {"data", SamplesAsBytes(samples)}})}));
    Seed("sound_convert", "extensible_float.wav",
         Joined({Bytes{0}, RiffWave({{"fmt ", ExtensibleFormatBody(plat::kWaveFormatIeeeFloat, 1, 8000, 32)},
                                     {"data", Bytes(256, 0x3E)}})}));
    Seed("sound_convert", "extensible_other_subformat.wav",
         Joined({Bytes{0},
                 RiffWave({{"fmt ", ExtensibleFormatBody(2, 2, 22050, 4)}, {"data", Bytes(256, 0)}})}));
    Seed("sound_convert", "id3v2_tag_past_the_file.mp3",
         Bytes{0, 'I', 'D', '3', 3, 0, 0, 0x60, 0, 0, 0, 'T', 'I', 'T', '2'});

    Seed("midi_song", "one_note.mid", OneNoteSong(240));
    Bytes twoTracks = OneNoteSong(120);
    twoTracks[9] = 1;   // format 1
    twoTracks[11] = 2;  // two tracks: the same one again
    const Bytes track(twoTracks.begin() + 14, twoTracks.end());
    twoTracks.insert(twoTracks.end(), track.begin(), track.end());
    Seed("midi_song", "two_tracks.mid", twoTracks);
    Bytes chunkBetweenTracks(twoTracks.begin(),
                             twoTracks.begin() + 14 + static_cast<std::ptrdiff_t>(track.size()));
    chunkBetweenTracks.insert(chunkBetweenTracks.end(), {'X', 'F', 'I', 'L', 0, 0, 0, 2, 1, 2});
    chunkBetweenTracks.insert(chunkBetweenTracks.end(), track.begin(), track.end());
    Seed("midi_song", "chunk_between_tracks.mid", chunkBetweenTracks);
    const Bytes header(twoTracks.begin(), twoTracks.begin() + 14);
    Bytes oneTrackHeader = header;
    oneTrackHeader[9] = 0;
    oneTrackHeader[11] = 1;
    // Shapes that sequencers write and the synthesiser's reader is given rewritten: a last track whose
    // length runs past the file, running status across meta and system-exclusive events, divided and
    // escaped system-exclusive messages.
    Bytes trackPastTheFile = OneNoteSong(240);
    trackPastTheFile[18] = 0x7F;
    Seed("midi_song", "track_past_the_file.mid", trackPastTheFile);
    Bytes lastTrackPastTheFile = twoTracks;
    lastTrackPastTheFile[twoTracks.size() - track.size() + 5] = 0xFF;
    Seed("midi_song", "last_track_past_the_file.mid", lastTrackPastTheFile);
    const auto song = [&oneTrackHeader](const Bytes& events) {
        Bytes chunk = {'M', 'T', 'r', 'k'};
        PutBigEndian(chunk, static_cast<std::uint32_t>(events.size()), 4);
        return Joined({oneTrackHeader, chunk, events});
    };
    const Bytes noteOn = {0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x7F};
    const Bytes noteOff = {0x3C, 0x00};  // in running status
    const Bytes endOfTrack = {0x00, 0xFF, 0x2F, 0x00};
    Seed("midi_song", "running_status_across_meta_and_exclusive.mid",
         song(Joined({noteOn,
                      {0x81, 0x70, 0xFF, 0x01, 0x01, 'a', 0x00},
                      noteOff,
                      {0x00, 0xF0, 0x03, 0x7D, 0x01, 0xF7, 0x00, 0x40, 0x00},
                      endOfTrack})));
    Seed("midi_song", "divided_exclusive.mid",
         song(Joined({noteOn,
                      {0x20, 0xF0, 0x02, 0x7D, 0x01, 0x30, 0xF7, 0x02, 0x02, 0xF7, 0x83, 0x10},
                      noteOff,
                      endOfTrack})));
    Seed("midi_song", "escaped_message.mid",
         song(Joined(
             {{0x00, 0xF7, 0x01, 0xFA}, noteOn, {0x83, 0x60, 0xF7, 0x01, 0xFC, 0x00}, noteOff, endOfTrack})));
    // Structures the synthesiser's reader must never see: a chunk whose length points back at itself
    // (it would read it for ever), a length past the track, a delta time of five bytes.
    Seed("midi_song", "chunk_pointing_back.mid",
         Joined({oneTrackHeader, {'X', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFC}}));
    Bytes eventPastItsTrack = OneNoteSong(240);
    eventPastItsTrack.resize(eventPastItsTrack.size() - 2);  // the end-of-track event cut after its 0xFF
    eventPastItsTrack[21] = static_cast<std::uint8_t>(eventPastItsTrack[21] - 2);
    Seed("midi_song", "event_past_its_track.mid", eventPastItsTrack);
    Seed("midi_song", "delta_of_five_bytes.mid",
         Joined({oneTrackHeader, {'M',  'T',  'r',  'k',  0,    0,    0,    12,   0x80, 0x80,
                                  0x80, 0x80, 0x00, 0x90, 0x3C, 0x7F, 0x00, 0xFF, 0x2F, 0x00}}));
}

}  // namespace vorna::test
