/*
 * Creates uniquely named temporary files through mkostemp and writes to them with a loop that
 * survives short and interrupted writes.
 */
#include "platform/os/temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace plat {

std::string TempFolder() {
    const char* folder = std::getenv("TMPDIR");
    std::string result = (folder != nullptr && folder[0] != '\0') ? folder : "/tmp";
    if (result.back() != '/') result += '/';
    return result;
}

int CreateTempFile(std::string& fullPath) {
    std::string folder = TempFolder();
    // A relative TMPDIR is made absolute from the working directory, so that fullPath is absolute.
    if (folder.front() != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) return -1;
        folder = std::string(cwd) + "/" + folder;
    }
    const std::string pattern = folder + "tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp replaces the six X's in place, creates the file exclusively and sets close-on-exec.
    const int file = mkostemp(name.data(), O_CLOEXEC);
    if (file < 0) return -1;
    fullPath = name.data();
    return file;
}

std::int64_t WriteToFile(int file, const void* data, std::size_t bytes) {
    const auto* from = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t wrote = write(file, from + done, bytes - done);
        if (wrote < 0 && errno == EINTR) continue;
        // An error after some bytes were written reports the partial count; EINTR is retried, and
        // a zero-byte write ends the loop.
        if (wrote < 0) return done > 0 ? static_cast<std::int64_t>(done) : -1;
        if (wrote == 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    return static_cast<std::int64_t>(done);
}

}  // namespace plat
