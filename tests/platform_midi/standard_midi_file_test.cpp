// Standard MIDI files walked before the synthesiser gets them: what is refused (with its line on the debug
// output), what the synthesiser is given of what is taken, and that every song taken plays to its end on
// the real synthesiser within a bounded number of mix blocks.
#include "platform/midi/standard_midi_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/midi/midi_synth.h"
#include "support/midi_song.h"

namespace plat::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;
using vorna::test::kMidiTicksPerHalfSecond;
using vorna::test::kMixFramesPerHalfSecond;
using vorna::test::PutBigEndian;
using vorna::test::PutVariableLength;

// Frames per Render call in the synthesiser tests; the block limit below divides by it.
constexpr int kBlockFrames = 1024;

// Concatenates the parts in order; an empty list gives an empty result.
Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A chunk whose length field says length (the body's size unless given).
Bytes Chunk(const char* id, const Bytes& body, std::uint32_t length) {
    // The id's first four characters, then length as four big-endian bytes whatever the body's
    // size, so a test can declare a length running past the file.
    Bytes out(id, id + 4);
    PutBigEndian(out, length, 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Chunk(const char* id, const Bytes& body) {
    return Chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

// A six-byte header body: format, track count and division, each two bytes big-endian. The default
// division puts kMidiTicksPerHalfSecond ticks in a quarter note, which at 500000 microseconds a
// quarter is half a second.
Bytes Header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division = kMidiTicksPerHalfSecond) {
    Bytes body;
    PutBigEndian(body, format, 2);
    PutBigEndian(body, tracks, 2);
    PutBigEndian(body, division, 2);
    return Chunk("MThd", body);
}

// One variable-length delta; 0x0FFFFFFF is the largest that fits in four bytes.
Bytes Delta(std::uint32_t ticks) {
    Bytes out;
    PutVariableLength(out, ticks);
    return out;
}

// A zero delta followed by the end-of-track meta event.
const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// A piano note on the channel held for half a second, the note-off in running status.
Bytes Note(std::uint8_t channel, std::uint8_t key) {
    // Program 0, then a note-on of velocity 0x7F. After half a second comes a velocity-0 note-on
    // with no status byte, so it relies on running status. There is no end event; callers add one.
    const auto on = static_cast<std::uint8_t>(0x90 | channel);
    const auto program = static_cast<std::uint8_t>(0xC0 | channel);
    return Joined({{0x00, program, 0x00, 0x00, on, key, 0x7F}, Delta(kMidiTicksPerHalfSecond), {key, 0x00}});
}

// A tempo of 500000 microseconds a quarter note, a name, a system-exclusive reset, then a note.
Bytes RichTrack(std::uint8_t channel, std::uint8_t key) {
    return Joined({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                   {0x00, 0xFF, 0x03, 0x04, 'l', 'e', 'a', 'd'},
                   {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                   Note(channel, key),
                   kEndOfTrack});
}

const Bytes kFirstTrack = Chunk("MTrk", RichTrack(0, 60));
const Bytes kSecondTrack = Chunk("MTrk", RichTrack(1, 67));
// Already in the shape the synthesiser takes, so several cases use it as both input and expected
// output.
const Bytes kTwoTracks = Joined({Header(1, 2), kFirstTrack, kSecondTrack});

// A format 0 file with a single track holding events as given.
Bytes OneTrackSong(const Bytes& events) {
    return Joined({Header(0, 1), Chunk("MTrk", events)});
}

struct Accepted {
    const char* name;
    Bytes file;
    // The exact bytes ReadStandardMidiFile must write for file.
    Bytes song;  // what the synthesiser is given
};

std::vector<Accepted> AcceptedFiles() {
    // Eight header bytes; the expected kTwoTracks shows the two extra bytes dropped and a six-byte
    // header written.
    Bytes longHeader = Chunk("MThd", {0x00, 0x01, 0x00, 0x02, 0x01, 0xE0, 0xAA, 0xBB});
    const Bytes noteOn = {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 0x7F};
    const Bytes noteOff = {60, 0x00};  // in running status
    const Bytes text = {0xFF, 0x01, 0x01, 'a'};
    const Bytes systemExclusive = {0xF0, 0x03, 0x7D, 0x01, 0xF7};
    const Bytes halfSecond = Delta(kMidiTicksPerHalfSecond);
    // Trailing bytes after the last track and chunks of other kinds are dropped, but bytes after
    // the end event inside a track are kept. Where running status follows a meta or
    // system-exclusive event, the status byte 0x90 is written out.
    return {
        {"format 1, two tracks of meta, system-exclusive and running-status events", kTwoTracks, kTwoTracks},
        {"a chunk of another kind between the tracks",
         Joined({Header(1, 2), kFirstTrack, Chunk("XFIL", {1, 2, 3}), kSecondTrack}), kTwoTracks},
        {"a header of eight bytes", Joined({longHeader, kFirstTrack, kSecondTrack}), kTwoTracks},
        {"bytes after the last track", Joined({kTwoTracks, {0, 0, 0}}), kTwoTracks},
        {"a track without its end event", OneTrackSong(Note(0, 60)), OneTrackSong(Note(0, 60))},
        {"bytes after the end event inside the track",
         OneTrackSong(Joined({Note(0, 60), kEndOfTrack, {0x81}})),
         OneTrackSong(Joined({Note(0, 60), kEndOfTrack, {0x81}}))},
        // Shapes that sequencers write and the synthesiser's reader does not take as they are.
        {"the last track's length running past the end of the file",
         Joined({Header(1, 2), kFirstTrack, Chunk("MTrk", RichTrack(1, 67), 5000)}), kTwoTracks},
        {"the only track's length running past the end of the file, no end event",
         Joined({Header(0, 1), Chunk("MTrk", Note(0, 60), 1000)}), OneTrackSong(Note(0, 60))},
        {"running status kept across a meta event",
         OneTrackSong(Joined({noteOn, halfSecond, text, {0x00}, noteOff, kEndOfTrack})),
         OneTrackSong(Joined({noteOn, halfSecond, text, {0x00, 0x90}, noteOff, kEndOfTrack}))},
        {"running status kept across a system-exclusive event",
         OneTrackSong(Joined({noteOn, halfSecond, systemExclusive, {0x00}, noteOff, kEndOfTrack})),
         OneTrackSong(Joined({noteOn, halfSecond, systemExclusive, {0x00, 0x90}, noteOff, kEndOfTrack}))},
        {"a system-exclusive message divided into a first packet and a continuation",
         OneTrackSong(Joined({noteOn,
                              {0x20, 0xF0, 0x02, 0x7D, 0x01},
                              {0x30, 0xF7, 0x02, 0x02, 0xF7},
                              Delta(kMidiTicksPerHalfSecond - 0x50),
                              {0x90},
                              noteOff,
                              kEndOfTrack})),
         OneTrackSong(Joined({noteOn, halfSecond, {0x90}, noteOff, kEndOfTrack}))},
        {"an escaped message between a note and its running-status end",
         OneTrackSong(Joined({noteOn, Delta(200), {0xF7, 0x01, 0xFA}, Delta(280), noteOff, kEndOfTrack})),
         OneTrackSong(Joined({noteOn, halfSecond, noteOff, kEndOfTrack}))},
    };
}

struct Refused {
    const char* name;
    Bytes file;
    // The exact text the refusal line must carry after its fixed prefix.
    const char* fault;
};

std::vector<Refused> RefusedFiles() {
    const Bytes note = Note(0, 60);
    Bytes tooManyTicks;
    // Nine of the largest four-byte deltas, 9 × 0x0FFFFFFF = 0x8FFFFFF7 ticks in all, each with
    // its own note-on.
    for (int i = 0; i < 9; ++i) tooManyTicks = Joined({tooManyTicks, Delta(0x0FFFFFFF), {0x90, 60, 0x7F}});
    // A track past the file's end is accepted only when it is the last declared track and is cut
    // on an event boundary; cut inside an event, or followed by a declared track, it is refused.
    return {
        {"a second chunk, not a track, whose length points back",
         Joined({Header(0, 1), Chunk("XTrk", {}, 0xFFFFFFFC)}), "a chunk runs past the end of the file"},
        {"a last track running past the end of the file, cut inside an event",
         Joined({Header(0, 1), Chunk("MTrk", {0x00, 0x90, 60}, 1000)}),
         "an event runs past the end of its track"},
        {"a track running past the end of the file with a declared track after it",
         Joined({Header(1, 2), Chunk("MTrk", RichTrack(0, 60), 1000)}),
         "fewer tracks than its header declares"},
        {"a header of four bytes", Joined({Chunk("MThd", {0, 0, 0, 1}), kFirstTrack}),
         "a header chunk shorter than six bytes or past the end of the file"},
        {"a header past the end of the file", Chunk("MThd", {0, 0, 0, 1}, 6),
         "a header chunk shorter than six bytes or past the end of the file"},
        {"a declared track missing", Joined({Header(1, 2), kFirstTrack}),
         "fewer tracks than its header declares"},
        {"no tracks", Header(1, 0), "no tracks"},
        {"format 3", Joined({Header(3, 1), kFirstTrack}), "a format past 2"},
        {"SMPTE time", Joined({Header(0, 1, 0xE728), kFirstTrack}),
         "a time division in SMPTE frames or of 0"},
        {"a note cut by the track's end", OneTrackSong({0x00, 0x90, 60}),
         "an event runs past the end of its track"},
        {"a system-exclusive event longer than its track", OneTrackSong({0x00, 0xF0, 0x0A, 0x7E, 0x7F, 0xF7}),
         "an event runs past the end of its track"},
        {"a meta event longer than its track", OneTrackSong({0x00, 0xFF, 0x01, 0x32, 'a'}),
         "an event runs past the end of its track"},
        {"a delta time of five bytes", OneTrackSong(Joined({{0x80, 0x80, 0x80, 0x80, 0x00}, note})),
         "a delta time or length runs past four bytes or the end of its track"},
        {"a delta time cut by the track's end", OneTrackSong(Joined({note, {0x81}})),
         "a delta time or length runs past four bytes or the end of its track"},
        {"running status at the track's start", OneTrackSong(Joined({{0x00, 60, 0x7F}, kEndOfTrack})),
         "running status with no channel message before it"},
        {"running status after a meta event with no channel message before it",
         OneTrackSong(Joined({{0x00, 0xFF, 0x01, 0x01, 'a', 0x00, 60, 0x7F}, kEndOfTrack})),
         "running status with no channel message before it"},
        {"a real-time message in a track", OneTrackSong(Joined({{0x00, 0xF8}, kEndOfTrack})),
         "a system message that has no place in a file"},
        {"more ticks than the synthesiser counts", OneTrackSong(tooManyTicks),
         "a track lasts more ticks than the synthesiser counts"},
    };
}

TEST(StandardMidiFile, TakesTheHeaderAndTheDeclaredTracks) {
    for (const Accepted& c : AcceptedFiles()) {
        SCOPED_TRACE(c.name);
        Bytes song;
        // Each accepted file must give 0 and exactly the expected bytes.
        EXPECT_EQ(ReadStandardMidiFile(c.file, &song), 0);
        EXPECT_EQ(song, c.song);
    }
}

TEST(StandardMidiFile, RefusesWhatDoesNotEndInsideTheFileWithALine) {
    for (const Refused& c : RefusedFiles()) {
        SCOPED_TRACE(c.name);
        Bytes song;
        // Standard error is captured around the single call, so the refusal must be exactly one
        // line: the fixed prefix, the fault text and a newline. On refusal the output bytes are
        // not checked.
        testing::internal::CaptureStderr();
        const int result = ReadStandardMidiFile(c.file, &song);
        const std::string line = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, -1);
        EXPECT_EQ(line, std::string("MIDI file refused: ") + c.fault + "\n");
    }
}

// The reader takes delta times of at most four bytes: ticks carried from events left out that pass that
// ride on empty meta events.
TEST(StandardMidiFile, TicksOfEventsLeftOutStayInDeltasOfFourBytes) {
    // Two deltas of 0x0FFFFFFF would sum to 0x1FFFFFFE, past four bytes, so each escape is
    // replaced by an empty meta event that carries its ticks instead of being merged away.
    const Bytes escape = {0xF7, 0x01, 0xFA};
    const Bytes carrier = {0xFF, 0x7F, 0x00};
    const Bytes file = OneTrackSong(
        Joined({Delta(0x0FFFFFFF), escape, Delta(0x0FFFFFFF), escape, Delta(0x10), {0xFF, 0x2F, 0x00}}));
    Bytes song;
    ASSERT_EQ(ReadStandardMidiFile(file, &song), 0);
    EXPECT_EQ(
        song,
        OneTrackSong(Joined(
            {Delta(0x0FFFFFFF), carrier, Delta(0x0FFFFFFF), carrier, Delta(0x10), {0xFF, 0x2F, 0x00}})));
    const std::unique_ptr<MidiSynth> synth = MidiSynth::Create();
    ASSERT_NE(synth, nullptr);
    ASSERT_TRUE(synth->Start(song));
    std::vector<float> mix(static_cast<std::size_t>(kBlockFrames) * kMixChannels);
    synth->Render(mix.data(), kBlockFrames);
    // A song its reader refuses is over at once.
    EXPECT_TRUE(synth->HasSongToPlay());
}

// The synthesiser's own reader gets only what was taken: each song sounds and ends by its last tick.
TEST(StandardMidiFile, EverySongTakenPlaysToItsEndOnTheSynthesiser) {
    const std::unique_ptr<MidiSynth> synth = MidiSynth::Create();
    ASSERT_NE(synth, nullptr);
    // Four half-seconds of frames in whole blocks, rounded down: each song must end within this.
    const int blockLimit = 4 * kMixFramesPerHalfSecond / kBlockFrames;
    std::vector<float> mix(static_cast<std::size_t>(kBlockFrames) * kMixChannels);
    for (const Accepted& c : AcceptedFiles()) {
        SCOPED_TRACE(c.name);
        Bytes song;
        ASSERT_EQ(ReadStandardMidiFile(c.file, &song), 0);
        ASSERT_TRUE(synth->Start(song));
        float peak = 0.0f;
        int blocks = 0;
        // Rendering stops when the song ends or the limit is reached. The song must have played at
        // least half a second and peaked above 1000 in 16-bit units.
        for (; blocks < blockLimit && synth->HasSongToPlay(); ++blocks) {
            // Cleared before each block, so the peak reflects only this block's output even if
            // Render adds to what is in the buffer.
            std::fill(mix.begin(), mix.end(), 0.0f);
            synth->Render(mix.data(), kBlockFrames);
            for (const float sample : mix) peak = std::max(peak, std::abs(sample));
        }
        EXPECT_FALSE(synth->HasSongToPlay());
        EXPECT_GE(blocks * kBlockFrames, kMixFramesPerHalfSecond);
        EXPECT_GT(peak, 1000.0f);
        // One synthesiser serves every case, so each song is stopped before the next Start.
        synth->Stop();
    }
}

}  // namespace
}  // namespace plat::detail
