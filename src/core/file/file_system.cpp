// The one global file-system table, the forwarders through it, and the start-up directory.
#include "core/file/file_system.h"

#include <cstring>

#include "core/file/archive_file_system.h"
#include "core/file/plain_file_system.h"
#include "platform/os/file_directory.h"

namespace vorna {

namespace {

// The active table is held by value, starting as the archive set; SetFileSystemOps overwrites it.
constinit FILESYSTEMOPS g_fileSystemOps = kArchiveFileSystemOps;
// Only chooses which set SetFileSystemOps(nullptr) restores; changing it does not by itself change
// the active table.
constinit int g_usePlainFiles = 0;

constinit char g_startUpDirectory[kMaxPath] = {};
// When false, GetStartUpDirectory falls back to the process's current directory.
constinit bool g_startUpDirectoryKnown = false;

}  // namespace

int SetFileSystemOps(const FILESYSTEMOPS* ops) {
    if (ops != nullptr) {
        g_fileSystemOps = *ops;
    } else {
        // A null table restores the default chosen by g_usePlainFiles.
        g_fileSystemOps = g_usePlainFiles ? kPlainFileSystemOps : kArchiveFileSystemOps;
    }
    return 0;
}

const FILESYSTEMOPS* GetFileSystemOps() {
    return &g_fileSystemOps;
}

void SetUsePlainFiles(int usePlainFiles) {
    // Stored as 0 or 1.
    g_usePlainFiles = usePlainFiles != 0;
}
int GetUsePlainFiles() {
    return g_usePlainFiles;
}

STREAMVALUE OpenStream(const char* path, int readAhead, int reserved, int async) {
    // Reads the table at each call, so a change of table takes effect at the next call.
    return g_fileSystemOps.open(path, readAhead, reserved, async);
}
int CloseStream(STREAMVALUE stream) {
    return g_fileSystemOps.close(stream);
}
std::int32_t TellStream(STREAMVALUE stream) {
    return g_fileSystemOps.tell(stream);
}
int SeekStream(STREAMVALUE stream, std::int32_t offset, int origin) {
    return g_fileSystemOps.seek(stream, offset, origin);
}
std::size_t ReadStream(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream) {
    return g_fileSystemOps.read(buffer, elementSize, count, stream);
}
int IsStreamAtEnd(STREAMVALUE stream) {
    return g_fileSystemOps.atEnd(stream);
}
int IsStreamIdle(STREAMVALUE stream) {
    return g_fileSystemOps.idle(stream);
}
int SetStreamCurrentDirectory(const char* path) {
    return g_fileSystemOps.setCurrentDirectory(path);
}
int GetStreamCurrentDirectory(char* buffer) {
    return g_fileSystemOps.getCurrentDirectory(buffer);
}
SEARCHVALUE FindFirstStreamFile(const char* pattern, FINDRESULT* result) {
    return g_fileSystemOps.findFirst(pattern, result);
}
int FindNextStreamFile(SEARCHVALUE search, FINDRESULT* result) {
    return g_fileSystemOps.findNext(search, result);
}
int FindCloseStreamFile(SEARCHVALUE search) {
    return g_fileSystemOps.findClose(search);
}

const STREAMOPS* GetFileStreamOps() {
    // The forwarders read the table at each call, so a stream opened through it is read through it.
    static constexpr STREAMOPS kFileStreamOps = {TellStream,    SeekStream,   ReadStream,
                                                 IsStreamAtEnd, IsStreamIdle, CloseStream};
    return &kFileStreamOps;
}

int SetStartUpDirectory(const char* path) {
    if (path == nullptr) {
        g_startUpDirectoryKnown = false;
        return 0;
    }
    // A path of kMaxPath bytes or more is refused and the previous directory is kept.
    if (std::strlen(path) >= kMaxPath) return -1;
    std::strcpy(g_startUpDirectory, path);
    g_startUpDirectoryKnown = true;
    return 0;
}

int GetStartUpDirectory(char* buffer) {
    if (g_startUpDirectoryKnown) {
        // The buffer must hold kMaxPath bytes, as the fallback below assumes too.
        std::strcpy(buffer, g_startUpDirectory);
        return 0;
    }
    return plat::GetCurrentDirectoryPath(buffer, kMaxPath) ? 0 : -1;
}

}  // namespace vorna
