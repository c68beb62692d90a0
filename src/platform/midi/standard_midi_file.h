// Internal to platform/midi: a standard MIDI file walked whole before the synthesiser is given it. The
// synthesiser's own reader trusts the lengths it meets (a chunk of a kind it does not know, whose length
// points back, has it read the same bytes for ever, inside the mix), so it only ever sees what this walk
// took: the header and the declared tracks, each event of a track ending inside it, in the shape that
// reader takes.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::detail {

// 0, with *song set to the file as the synthesiser gets it: the header with a six-byte body, then the
// declared number of tracks in order; chunks of other kinds are skipped, as the standard asks of a reader,
// and what follows the last track is left out. A track whose length runs past the end of the file ends
// there. In each track a channel message whose status runs on across a meta or system-exclusive event
// has it written out, and F7 events, with the first packets of divided system-exclusive messages, are
// left out, their delta times added to the next event's. -1, with a line on the debug output naming the
// fault, for any other chunk that does not end inside the file, an event that does not end inside its
// track, a track missing, a delta time or length of more than four bytes, running status with no channel
// message before it, or a header whose format or time division the synthesiser does not play.
int ReadStandardMidiFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>* song);

}  // namespace plat::detail
