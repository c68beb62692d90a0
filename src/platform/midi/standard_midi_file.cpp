#include "platform/midi/standard_midi_file.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "platform/os/debug_output.h"

namespace plat::detail {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kChunkIdBytes = 4;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kHeaderBodyBytes = 6;
constexpr std::uint16_t kLastFormat = 2;
// A division with its top bit set counts SMPTE frames, which the synthesiser does not play.
constexpr std::uint16_t kSmpteDivisionBit = 0x8000;
constexpr int kMaxQuantityBytes = 4;
constexpr std::uint8_t kMoreQuantityBytes = 0x80;
constexpr std::uint8_t kQuantityBits = 0x7F;
constexpr std::uint32_t kMaxQuantity = 0x0FFFFFFF;
constexpr std::uint8_t kStatusBit = 0x80;
constexpr std::uint8_t kSystemExclusive = 0xF0;
constexpr std::uint8_t kSystemExclusiveGoOn = 0xF7;
constexpr std::uint8_t kEndOfExclusive = 0xF7;
constexpr std::uint8_t kMetaEvent = 0xFF;
constexpr std::uint8_t kEndOfTrack = 0x2F;
constexpr std::uint8_t kSequencerSpecific = 0x7F;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kChannelPressure = 0xD0;
constexpr std::uint8_t kMessageKind = 0xF0;
// The synthesiser counts ticks in a signed 32-bit number.
constexpr std::int64_t kMaxTrackTicks = INT32_MAX;

constexpr const char* kEventPastTrack = "an event runs past the end of its track";
constexpr const char* kQuantityTooLong =
    "a delta time or length runs past four bytes or the end of its track";

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

std::uint16_t BigEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

int Refuse(const char* fault) {
    WriteDebugOutput(("MIDI file refused: " + std::string(fault) + "\n").c_str());
    return -1;
}

// A variable-length quantity at *at, of at most four bytes inside track.
bool ReadQuantity(Bytes track, std::size_t* at, std::uint32_t* value) {
    *value = 0;
    for (int read = 0; read < kMaxQuantityBytes && *at < track.size(); ++read) {
        const std::uint8_t byte = track[(*at)++];
        *value = *value << 7 | (byte & kQuantityBits);
        if ((byte & kMoreQuantityBytes) == 0) return true;
    }
    return false;
}

// Reads a length and that many bytes after it: the body of a meta or system-exclusive event.
const char* ReadLengthAndBody(Bytes track, std::size_t* at) {
    std::uint32_t length = 0;
    if (!ReadQuantity(track, at, &length)) return kQuantityTooLong;
    if (length > track.size() - *at) return kEventPastTrack;
    *at += length;
    return nullptr;
}

std::size_t ChannelDataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & kMessageKind;
    return kind == kProgramChange || kind == kChannelPressure ? 1 : 2;
}

// An event of a track: its status (given in the file or run on) and the bytes after the status.
struct TrackEvent {
    std::uint8_t status = 0;
    bool statusGiven = false;
    Bytes data;
};

// Many sequencers run a channel message's status on across meta and system-exclusive events, so only a
// channel message sets the status that runs.
const char* ReadEvent(Bytes track, std::size_t* at, std::uint8_t* runningStatus, TrackEvent* event) {
    event->statusGiven = (track[*at] & kStatusBit) != 0;
    if (event->statusGiven) {
        event->status = track[(*at)++];
    } else if (*runningStatus != 0) {
        event->status = *runningStatus;
    } else {
        return "running status with no channel message before it";
    }
    const std::size_t start = *at;
    if (event->status == kMetaEvent) {
        if (*at == track.size()) return kEventPastTrack;
        ++*at;
        if (const char* fault = ReadLengthAndBody(track, at)) return fault;
    } else if (event->status == kSystemExclusive || event->status == kSystemExclusiveGoOn) {
        if (const char* fault = ReadLengthAndBody(track, at)) return fault;
    } else if ((event->status & kMessageKind) == kMessageKind) {
        return "a system message that has no place in a file";
    } else {
        if (ChannelDataBytes(event->status) > track.size() - *at) return kEventPastTrack;
        *at += ChannelDataBytes(event->status);
        *runningStatus = event->status;
    }
    event->data = track.subspan(start, *at - start);
    return nullptr;
}

bool IsEndOfTrack(const TrackEvent& event) {
    return event.status == kMetaEvent && event.data[0] == kEndOfTrack;
}

// The synthesiser's reader stops at an F7 event (a continuation packet or an escaped message), silencing
// the whole song, and would send a first packet on without the rest of its message.
bool IsPacketOrEscape(const TrackEvent& event) {
    if (event.status == kSystemExclusiveGoOn) return true;
    return event.status == kSystemExclusive && event.data.back() != kEndOfExclusive;
}

void AppendQuantity(std::vector<std::uint8_t>* out, std::uint32_t value) {
    std::uint8_t groups[kMaxQuantityBytes];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & kQuantityBits);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out->push_back(static_cast<std::uint8_t>(groups[--count] | kMoreQuantityBytes));
    out->push_back(groups[0]);
}

// A track as the synthesiser's reader takes it, written event by event: the reader runs whatever status
// came last, meta and system-exclusive ones included, so a channel message after those has its status
// written out; events left out hand their ticks on to the next one kept.
class PlayableTrack {
  public:
    void Keep(std::uint32_t delta, const TrackEvent& event) {
        WriteTicks(carriedTicks_ + delta);
        carriedTicks_ = 0;
        if (event.statusGiven || event.status != readerStatus_) body_.push_back(event.status);
        readerStatus_ = event.status;
        body_.insert(body_.end(), event.data.begin(), event.data.end());
    }
    void LeaveOut(std::uint32_t delta) { carriedTicks_ += delta; }
    // What follows the end event inside the track, as it was.
    void KeepRest(Bytes rest) { body_.insert(body_.end(), rest.begin(), rest.end()); }
    const std::vector<std::uint8_t>& Body() const { return body_; }

  private:
    // Ticks carried past what four bytes hold ride on empty meta events that no reader acts on.
    void WriteTicks(std::uint32_t ticks) {
        for (; ticks > kMaxQuantity; ticks -= kMaxQuantity) {
            AppendQuantity(&body_, kMaxQuantity);
            body_.insert(body_.end(), {kMetaEvent, kSequencerSpecific, 0});
            readerStatus_ = kMetaEvent;
        }
        AppendQuantity(&body_, ticks);
    }

    std::vector<std::uint8_t> body_;
    std::uint32_t carriedTicks_ = 0;
    std::uint8_t readerStatus_ = 0;
};

// The track's events walked, what the synthesiser's reader takes of them appended to *playable; or the
// fault. A track's end event ends the track, whatever follows it inside the chunk.
const char* ReadTrack(Bytes track, PlayableTrack* playable) {
    std::uint8_t runningStatus = 0;
    std::int64_t ticks = 0;
    std::size_t at = 0;
    for (bool ended = false; at < track.size() && !ended;) {
        std::uint32_t delta = 0;
        if (!ReadQuantity(track, &at, &delta)) return kQuantityTooLong;
        ticks += delta;
        if (ticks > kMaxTrackTicks) return "a track lasts more ticks than the synthesiser counts";
        if (at == track.size()) return kEventPastTrack;
        TrackEvent event;
        if (const char* fault = ReadEvent(track, &at, &runningStatus, &event)) return fault;
        ended = IsEndOfTrack(event);
        if (IsPacketOrEscape(event)) {
            playable->LeaveOut(delta);
        } else {
            playable->Keep(delta, event);
        }
    }
    playable->KeepRest(track.subspan(at));
    return nullptr;
}

const char* CheckHeader(Bytes body) {
    if (BigEndian16(&body[0]) > kLastFormat) return "a format past 2";
    if (BigEndian16(&body[2]) == 0) return "no tracks";
    const std::uint16_t division = BigEndian16(&body[4]);
    if (division == 0 || (division & kSmpteDivisionBit) != 0)
        return "a time division in SMPTE frames or of 0";
    return nullptr;
}

// The six bytes of the header chunk that are read (a longer body keeps room for later fields) and where
// the next chunk starts; or the fault.
const char* ReadHeaderChunk(Bytes file, Bytes* header, std::size_t* next) {
    if (file.size() < kChunkHeaderBytes || std::memcmp(file.data(), "MThd", kChunkIdBytes) != 0)
        return "no MThd chunk at its start";
    const std::uint32_t length = BigEndian32(&file[kChunkIdBytes]);
    if (length < kHeaderBodyBytes || length > file.size() - kChunkHeaderBytes)
        return "a header chunk shorter than six bytes or past the end of the file";
    *header = file.subspan(kChunkHeaderBytes, kHeaderBodyBytes);
    *next = kChunkHeaderBytes + length;
    return CheckHeader(*header);
}

void AppendChunk(std::vector<std::uint8_t>* song, const char* id, Bytes body) {
    song->insert(song->end(), id, id + kChunkIdBytes);
    const auto length = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) song->push_back(static_cast<std::uint8_t>(length >> shift));
    song->insert(song->end(), body.begin(), body.end());
}

// The declared tracks from at on, each appended to song as the synthesiser's reader takes it, chunks of
// other kinds skipped; or the fault. A track whose length runs past the end of the file ends there, as
// many writers leave the last one; its events still end inside the bytes there are.
const char* ReadTracks(Bytes file, std::size_t at, std::uint16_t declared, std::vector<std::uint8_t>* song) {
    for (std::uint16_t found = 0; found < declared;) {
        if (file.size() - at < kChunkHeaderBytes) return "fewer tracks than its header declares";
        const bool isTrack = std::memcmp(&file[at], "MTrk", kChunkIdBytes) == 0;
        const std::size_t left = file.size() - at - kChunkHeaderBytes;
        std::size_t length = BigEndian32(&file[at + kChunkIdBytes]);
        if (length > left && !isTrack) return "a chunk runs past the end of the file";
        length = std::min(length, left);
        if (isTrack) {
            PlayableTrack playable;
            if (const char* fault = ReadTrack(file.subspan(at + kChunkHeaderBytes, length), &playable))
                return fault;
            AppendChunk(song, "MTrk", playable.Body());
            ++found;
        }
        at += kChunkHeaderBytes + length;
    }
    return nullptr;
}

}  // namespace

int ReadStandardMidiFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>* song) {
    Bytes header;
    std::size_t next = 0;
    if (const char* fault = ReadHeaderChunk(file, &header, &next)) return Refuse(fault);
    std::vector<std::uint8_t> playable;
    AppendChunk(&playable, "MThd", header);
    if (const char* fault = ReadTracks(file, next, BigEndian16(&header[2]), &playable)) return Refuse(fault);
    *song = std::move(playable);
    return 0;
}

}  // namespace plat::detail
