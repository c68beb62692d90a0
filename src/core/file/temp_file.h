// A new, empty file in the system's temporary folder, for data that a platform player must read from a
// real file (a movie copied out of an archive).
#pragma once

namespace vorna {

// Returns a descriptor open for writing, or -1. nameOut (kMaxPath bytes, may be null) receives the
// file's absolute path. The caller writes, closes and later deletes the file.
int MakeTempFile(char* nameOut);

}  // namespace vorna
