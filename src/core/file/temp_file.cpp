/*
 * Wraps the platform's temporary-file creation and, when asked, copies the new file's path into a
 * kMaxPath buffer.
 */
#include "core/file/temp_file.h"

#include <cstring>
#include <string>

#include "core/file/file_system.h"
#include "platform/os/file.h"
#include "platform/os/temp_file.h"

namespace vorna {

int MakeTempFile(char* nameOut) {
    std::string fullPath;
    const int file = plat::CreateTempFile(fullPath);
    if (file < 0) return -1;
    if (nameOut != nullptr) {
        // When the path would not fit with its terminator, the new file is closed and deleted, so
        // no descriptor is returned without its name.
        if (fullPath.size() >= kMaxPath) {
            plat::CloseFile(file);
            plat::DeleteFileAtPath(fullPath.c_str());
            return -1;
        }
        std::strcpy(nameOut, fullPath.c_str());
    }
    return file;
}

}  // namespace vorna
