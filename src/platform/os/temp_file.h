// New, empty files in the system's temporary folder.
#pragma once

#include <string>

namespace plat {

// The temporary folder ($TMPDIR, else /tmp), ending with '/'.
std::string TempFolder();

// Creates a new file whose name begins with "tmp" in the temporary folder ($TMPDIR, else /tmp) and
// returns a descriptor open for writing, or -1. fullPath receives its absolute path.
int CreateTempFile(std::string& fullPath);

}  // namespace plat
