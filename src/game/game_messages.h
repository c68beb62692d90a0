// The game's only way of reporting a problem: a line on the engine's on-screen log; the game goes on.
#pragma once

namespace tambrix {

// Where the formatted lines go: the on-screen log unless a test catches them.
using GameMessageSink = void (*)(const char* text);
extern GameMessageSink MessageSink;

// Formats like printf (below 1024 bytes, as the on-screen log takes) and hands the text to the sink.
void ReportGameMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tambrix
