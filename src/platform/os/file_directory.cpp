#include "platform/os/file_directory.h"

#include <unistd.h>

#include <string>

#include "platform/os/file_name_case.h"

namespace plat {

bool GetCurrentDirectoryPath(char* buffer, std::size_t bufferBytes) {
    if (buffer == nullptr || bufferBytes == 0) return false;
    if (getcwd(buffer, bufferBytes) == nullptr) {
        // getcwd fails when the path does not fit; emptying the buffer leaves the caller no
        // partial text.
        buffer[0] = '\0';
        return false;
    }
    return true;
}

bool SetCurrentDirectoryPath(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    // The exact path is tried first; the case-insensitive lookup runs only after chdir fails.
    if (chdir(path) == 0) return true;
    std::string onDisk;
    return FindPathIgnoringCase(path, onDisk) && onDisk != path && chdir(onDisk.c_str()) == 0;
}

}  // namespace plat
