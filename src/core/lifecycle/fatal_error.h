// The way out when the engine cannot go on: the text goes to the log, the engine is ended in order and
// the process exits with -1. No message box is shown.
#pragma once

namespace vorna {

using FATALENDSEQUENCE = int (*)();

// The sequence a fatal error runs before the process ends (the engine's end sequence); null for none.
int SetFatalErrorEndSequence(FATALENDSEQUENCE sequence);
// Logs the text and a line end, runs the end sequence once and ends the process with -1. Off the main
// thread the end is handed to the main thread (RunHandedOverFatalError) and the caller waits there.
[[noreturn]] void ExitOnFatalError(const char* text);
// On the main thread, when another thread's fatal error waits: runs the end sequence and ends the
// process; otherwise 0. Nothing happens while an end sequence is already under way.
int RunHandedOverFatalError();
// Formats into a 1024-byte buffer (printf rules) and calls ExitOnFatalError.
[[noreturn]] void ExitWithFormattedError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vorna
