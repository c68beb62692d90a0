// New, empty files in the system's temporary folder, and writing into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// The temporary folder ($TMPDIR, else /tmp), ending with '/'.
std::string TempFolder();

// Creates a new file whose name begins with "tmp" in the temporary folder ($TMPDIR, else /tmp) and
// returns a descriptor open for writing, or -1. fullPath receives its absolute path.
int CreateTempFile(std::string& fullPath);

// Writes the bytes at the file's position; returns the bytes written (fewer only when the system refuses
// more, for a full disk), or -1 when it reports an error.
std::int64_t WriteToFile(int file, const void* data, std::size_t bytes);

}  // namespace plat
