// Internal to platform/midi: a standard MIDI file walked whole before the synthesiser is given it. The
// synthesiser's own reader trusts the lengths it meets (a chunk of a kind it does not know, whose length
// points back, has it read the same bytes for ever, inside the mix), so it only ever sees what this walk
// took: the header and the declared tracks, each event of a track ending inside it.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::detail {

// 0, with *song set to the file as the synthesiser gets it: the header with a six-byte body, then the
// declared number of tracks in order; chunks of other kinds are skipped, as the standard asks of a reader,
// and what follows the last track is left out. -1, with a line on the debug output naming the fault, for
// any chunk or event that does not end inside the file or its track, a track missing, a delta time or
// length of more than four bytes, running status with no status to run on, or a header whose format or
// time division the synthesiser does not play.
int ReadStandardMidiFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>* song);

}  // namespace plat::detail
