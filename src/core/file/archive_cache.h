// The archives the archive-aware file system has open, counted by the files and searches that use them,
// and the probing that finds the archive a path leads into.
#pragma once

#include <cstdint>

#include "core/archive/archive.h"
#include "core/file/file_system.h"

namespace vorna {

inline constexpr int kMaxCachedArchives = 4096;
// Appended with a dot to a folder's name to give the name of the archive that stands for it.
inline constexpr char kArchiveExtension[] = "VNA";

struct ARCHIVECACHEENTRY {
    std::int32_t refCount;
    ARCHIVE archive;
    char path[kMaxPath];  // absolute, upper-cased: the key entries are compared by
};

// The one lock of the archive-aware file system: the open-file table, the cache and every archive
// lookup or search that moves an archive's current directory take it.
void LockArchiveFileSystem();
void UnlockArchiveFileSystem();

// Each takes the lock. StartUp: -1 when started already; else drops unused archives and returns 0.
// ShutDown: -1 when not started; else drops unused archives and returns 0.
int StartUpArchiveCache();
int ShutDownArchiveCache();

// The functions below expect the caller to hold the lock.
// Starts the cache unless it runs: the first open does so when the start-up sequence did not.
void EnsureArchiveCacheStarted();
// Releases every cached archive whose count is 0 or less.
void DropUnusedArchives();
// The cache index of the archive at path, counted once more; opened (on demand, or whole) and cached
// with count 1 when not yet cached; -1 on failure.
int OpenCachedArchive(int index, const char* path, int whole, int async);
ARCHIVE* GetCachedArchive(int index);
// Lowers the count of a cached archive, not below 0; the archive stays open.
void ReleaseCachedArchive(int index);
int CountCachedArchives();

// The upper-cased absolute form of a path (kMaxPath bytes); 0 or -1.
int MakeAbsolutePath(char* out, const char* path);
// 0 when an archive below the start-up directory holds the path: indexOut receives its cache index
// (counted once more), archivePathOut (kMaxPath, may be null) the archive's path and innerOut
// (kMaxPath, may be null) the path inside it. -1 when no archive lies on the path.
int FindArchiveForPath(const char* path, int* indexOut, char* archivePathOut, char* innerOut);
// Forgets the archive remembered by the last probe (the next probe searches again).
void ForgetRememberedArchive();

}  // namespace vorna
