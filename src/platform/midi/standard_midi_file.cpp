#include "platform/midi/standard_midi_file.h"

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
constexpr std::uint8_t kStatusBit = 0x80;
constexpr std::uint8_t kSystemExclusive = 0xF0;
constexpr std::uint8_t kSystemExclusiveGoOn = 0xF7;
constexpr std::uint8_t kMetaEvent = 0xFF;
constexpr std::uint8_t kEndOfTrack = 0x2F;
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

// Skips a length and that many bytes: the body of a meta or system-exclusive event.
const char* SkipLengthAndBody(Bytes track, std::size_t* at) {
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

// Meta and system-exclusive events end any running status; a track's end event ends the track, whatever
// follows it inside the chunk.
const char* CheckEvent(Bytes track, std::size_t* at, std::uint8_t* runningStatus, bool* ended) {
    std::uint8_t status = track[*at];
    if ((status & kStatusBit) != 0) {
        ++*at;
    } else if (*runningStatus != 0) {
        status = *runningStatus;
    } else {
        return "running status with no channel message before it";
    }
    if (status == kMetaEvent) {
        if (*at == track.size()) return kEventPastTrack;
        *ended = track[(*at)++] == kEndOfTrack;
        *runningStatus = 0;
        return SkipLengthAndBody(track, at);
    }
    if (status == kSystemExclusive || status == kSystemExclusiveGoOn) {
        *runningStatus = 0;
        return SkipLengthAndBody(track, at);
    }
    if ((status & kMessageKind) == kMessageKind) return "a system message that has no place in a file";
    if (ChannelDataBytes(status) > track.size() - *at) return kEventPastTrack;
    *at += ChannelDataBytes(status);
    *runningStatus = status;
    return nullptr;
}

// The fault of a track's events, or null.
const char* CheckTrack(Bytes track) {
    std::uint8_t runningStatus = 0;
    std::int64_t ticks = 0;
    bool ended = false;
    for (std::size_t at = 0; at < track.size() && !ended;) {
        std::uint32_t delta = 0;
        if (!ReadQuantity(track, &at, &delta)) return kQuantityTooLong;
        ticks += delta;
        if (ticks > kMaxTrackTicks) return "a track lasts more ticks than the synthesiser counts";
        if (at == track.size()) return kEventPastTrack;
        if (const char* fault = CheckEvent(track, &at, &runningStatus, &ended)) return fault;
    }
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

// The declared tracks from at on, each appended to song, chunks of other kinds skipped; or the fault.
const char* ReadTracks(Bytes file, std::size_t at, std::uint16_t declared, std::vector<std::uint8_t>* song) {
    for (std::uint16_t found = 0; found < declared;) {
        if (file.size() - at < kChunkHeaderBytes) return "fewer tracks than its header declares";
        const std::uint32_t length = BigEndian32(&file[at + kChunkIdBytes]);
        if (length > file.size() - at - kChunkHeaderBytes) return "a chunk runs past the end of the file";
        const Bytes body = file.subspan(at + kChunkHeaderBytes, length);
        if (std::memcmp(&file[at], "MTrk", kChunkIdBytes) == 0) {
            if (const char* fault = CheckTrack(body)) return fault;
            AppendChunk(song, "MTrk", body);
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
