// The archive-aware set of file-system operations, the one installed by default: a path whose leading
// folder below the start-up directory has an archive of the same name (with the extension appended) is
// opened inside that archive, and only there; any other path is opened from disk.
#pragma once

#include "core/file/file_system.h"

namespace vorna {

inline constexpr int kMaxOpenFiles = 32768;

// Stream values are the open-file slot index with the top four bits set; a value naming an empty slot,
// or from another set, is refused.
STREAMVALUE OpenAnyFile(const char* path, int readAhead, int reserved, int async);
int CloseOpenFile(STREAMVALUE stream);
std::int32_t TellOpenFile(STREAMVALUE stream);
int SeekOpenFile(STREAMVALUE stream, std::int32_t offset, int origin);
std::size_t ReadOpenFile(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream);
// -1 at the end, else 0.
int IsOpenFileAtEnd(STREAMVALUE stream);
int IsOpenFileIdle(STREAMVALUE stream);
// The current directory is always a disk folder. 0 on success, -1 on failure.
int SetDiskDirectory(const char* path);
int GetDiskDirectory(char* buffer);
SEARCHVALUE BeginFileSearch(const char* pattern, FINDRESULT* result);
int ContinueFileSearch(SEARCHVALUE search, FINDRESULT* result);
int EndFileSearch(SEARCHVALUE search);

int CountOpenFiles();

inline constexpr FILESYSTEMOPS kArchiveFileSystemOps = {
    OpenAnyFile,    CloseOpenFile,    TellOpenFile,     SeekOpenFile,    ReadOpenFile,       IsOpenFileAtEnd,
    IsOpenFileIdle, SetDiskDirectory, GetDiskDirectory, BeginFileSearch, ContinueFileSearch, EndFileSearch,
};

}  // namespace vorna
