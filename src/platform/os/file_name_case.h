// Finding a path on disk whatever the case of its ASCII letters: the engine's data names are written in
// mixed case, and the names on disk need not match them.
#pragma once

#include <string>

namespace plat {

// The path as it exists on disk: the path itself when it exists as written, else the path with each
// component that does not exist replaced by an entry of its folder that equals it ignoring ASCII case
// (the first in listing order). A final component that matches nothing is kept as written, so that the
// result can name a file yet to be created. Returns false when a folder on the way cannot be found.
bool FindPathIgnoringCase(const char* path, std::string& onDisk);

}  // namespace plat
