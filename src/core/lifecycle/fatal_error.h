// The way out when the engine cannot go on: the text goes to the log, the engine is ended in order and
// the process exits with -1. No message box is shown.
#pragma once

namespace vorna {

using FATALENDSEQUENCE = int (*)();

// The sequence a fatal error runs before the process ends (the engine's end sequence); null for none.
int SetFatalErrorEndSequence(FATALENDSEQUENCE sequence);
// Logs the text and a line end; on the main thread runs the end sequence once, then ends the process
// with -1. On any other thread (a worker) nothing is torn down there: window and device belong to the
// main thread, and a worker cannot wait for itself to end.
[[noreturn]] void ExitOnFatalError(const char* text);
// Formats into a 1024-byte buffer (printf rules) and calls ExitOnFatalError.
[[noreturn]] void ExitWithFormattedError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vorna
