// Standard MIDI files made by the tests: format 0, 480 ticks a quarter note at 120 beats a minute, so 480
// ticks last half a second (22050 frames of the mix).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vorna::test {

inline constexpr int kMidiTicksPerHalfSecond = 480;
inline constexpr int kMixFramesPerHalfSecond = 22050;

inline void PutVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    int count = 0;
    do {
        bytes[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(static_cast<std::uint8_t>(bytes[--count] | 0x80));
    out.push_back(bytes[0]);
}

inline void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One loud piano middle C held for ticks, then the end of the track.
inline std::vector<std::uint8_t> OneNoteSong(std::uint32_t ticks) {
    std::vector<std::uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us a quarter
                                       0x00, 0xC0, 0x00,                          // piano
                                       0x00, 0x90, 0x3C, 0x7F};                   // note on
    PutVariableLength(track, ticks);
    track.insert(track.end(), {0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});  // note off, end of track
    std::vector<std::uint8_t> song = {'M', 'T', 'h', 'd'};
    PutBigEndian(song, 6, 4);
    PutBigEndian(song, 0, 2);
    PutBigEndian(song, 1, 2);
    PutBigEndian(song, kMidiTicksPerHalfSecond, 2);
    song.insert(song.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(song, static_cast<std::uint32_t>(track.size()), 4);
    song.insert(song.end(), track.begin(), track.end());
    return song;
}

inline void WriteSong(const std::string& path, const std::vector<std::uint8_t>& song) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
}

}  // namespace vorna::test
