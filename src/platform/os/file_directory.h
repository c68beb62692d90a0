// The process's current directory.
#pragma once

#include <cstddef>

namespace plat {

// Writes the current directory (with '/' separators, no trailing separator except for the root) into
// buffer; false when it does not fit or cannot be read.
bool GetCurrentDirectoryPath(char* buffer, std::size_t bufferBytes);
// Changes the current directory; the path is looked up ignoring case when it does not exist as written.
bool SetCurrentDirectoryPath(const char* path);

}  // namespace plat
