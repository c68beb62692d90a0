/*
 * Opens, reads, writes and removes files through POSIX descriptors, repeating calls a signal
 * interrupted. Opening falls back to FindPathIgnoringCase when the path as written is missing.
 * Reads and writes use pread and pwrite at explicit offsets, looping until the request is met.
 */
#include "platform/os/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/os/file_name_case.h"

namespace plat {

namespace {

int OpenExactly(const char* path) {
    int file;
    do {
        // O_CLOEXEC keeps the descriptor out of any program the process executes; EINTR means a
        // signal cut the call short, so it is repeated.
        file = open(path, O_RDONLY | O_CLOEXEC);
    } while (file < 0 && errno == EINTR);
    return file;
}

bool IsDirectory(int file) {
    struct stat info;
    return fstat(file, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int OpenFileForReading(const char* path) {
    if (path == nullptr || path[0] == '\0') return kNoFile;
    int file = OpenExactly(path);
    // Only a missing entry is retried ignoring case; a lookup that yields the same path would fail
    // the same way, so it is skipped.
    if (file < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        std::string onDisk;
        if (FindPathIgnoringCase(path, onDisk) && onDisk != path) file = OpenExactly(onDisk.c_str());
    }
    if (file < 0) return kNoFile;
    // open with O_RDONLY succeeds on a directory, so the descriptor is examined and closed here.
    if (IsDirectory(file)) {
        close(file);
        return kNoFile;
    }
    return file;
}

std::int64_t ReadFileAt(int file, void* buffer, std::size_t bytes, std::int64_t offset) {
    if (offset < 0) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t got = pread(file, out + done, bytes - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // Zero bytes means the end of the file, and the count so far is returned: for example 40
        // of 100 requested bytes.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

int WriteFileAt(int file, const void* buffer, std::size_t bytes, std::int64_t offset) {
    if (offset < 0) return -1;
    const auto* in = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t put = pwrite(file, in + done, bytes - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

std::int64_t GetFileSize(int file) {
    struct stat info;
    if (fstat(file, &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

int CloseFile(int file) {
    return close(file) == 0 ? 0 : -1;
}

int DeleteFileAtPath(const char* path) {
    return unlink(path) == 0 ? 0 : -1;
}

}  // namespace plat
