// The plain set of file-system operations: every path is a disk file read through a WINFILE.
#pragma once

#include "core/file/disk_search.h"
#include "core/file/file_system.h"

namespace vorna {

// The stream values of this set are tagged indices of its own table of open WINFILEs; a value from
// another set finds nothing and is refused (-1, or 0 elements read).
STREAMVALUE OpenPlainFile(const char* path, int readAhead, int reserved, int async);
int ClosePlainFile(STREAMVALUE stream);
std::int32_t TellPlainFile(STREAMVALUE stream);
int SeekPlainFile(STREAMVALUE stream, std::int32_t offset, int origin);
std::size_t ReadPlainFile(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream);
int IsPlainFileAtEnd(STREAMVALUE stream);
int IsPlainFileIdle(STREAMVALUE stream);
// 0 on success, -1 on failure (the buffer holds kMaxPath bytes).
int SetDirForPlainFiles(const char* path);
int GetDirForPlainFiles(char* buffer);

inline constexpr FILESYSTEMOPS kPlainFileSystemOps = {
    OpenPlainFile,       ClosePlainFile,   TellPlainFile,      SeekPlainFile,
    ReadPlainFile,       IsPlainFileAtEnd, IsPlainFileIdle,    SetDirForPlainFiles,
    GetDirForPlainFiles, BeginDiskSearch,  ContinueDiskSearch, EndDiskSearch,
};

}  // namespace vorna
