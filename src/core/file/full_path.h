// Absolute paths: what survives a change of the current directory, and the host form of an engine path.
#pragma once

#include <cstddef>

namespace vorna {

// Room for a path in the host's form (the file layer refuses longer ones).
inline constexpr std::size_t kHostPathBytes = 1024;

// Writes the absolute form of path into out (kMaxPath bytes) against base, or against the current
// directory of the file-system table when base is null. Both '/' and '\' separate on input; '/' is the
// only separator on output, and a leading separator means the root. "." is dropped, ".." removes the
// last component (never above the root). The base, being the host's text, is read as plain bytes; path
// by the current character-code type. Returns 0, or -1 (out empty, a log line) when the result or one
// of its components does not fit.
int BuildFullPath(const char* path, char* out, const char* base);
int ResolveFullPath(const char* path, char* out, const char* base);

// Copies an engine path with every separator turned into '/' (trail bytes untouched); false when it does
// not fit in outBytes.
bool ToHostPath(const char* path, char* out, std::size_t outBytes);

// Upper-cases a to z in place, leaving double-byte characters of the current type whole.
void UpperCasePath(char* path);

}  // namespace vorna
