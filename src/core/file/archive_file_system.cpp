/*
 * Opens files and runs searches either inside an archive or from disk, depending on whether
 * FindArchiveForPath finds an archive on the path. Each open file or search becomes a heap record
 * kept in a tagged slot table, and the table's value is what the caller receives. A record on the
 * archive route keeps the cache index the probe counted once more. That count is handed back by
 * ReleaseCachedArchive when the file closes or the search ends, or at once when the inner open or
 * search fails. Opening, closing, probing and counting run under the file-system lock; reads,
 * seeks and continued searches look their record up without it.
 */
#include "core/file/archive_file_system.h"

#include <limits>

#include "core/file/archive_cache.h"
#include "core/file/archived_file.h"
#include "core/file/disk_search.h"
#include "core/file/plain_file_system.h"
#include "core/file/stream_slots.h"
#include "core/file/win_file.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"

namespace vorna {

namespace {

// The tags give open-file and search values different high bits, so a value from one table is
// refused by the other.
constexpr std::uintptr_t kOpenFileTag = 0xF0000000u;
constexpr std::uintptr_t kFileSearchTag = 0xD0000000u;
// Caps the searches open at once; a full table makes Insert return 0, which BeginFileSearch treats
// as failure.
constexpr std::size_t kMaxFileSearches = 1024;

// inArchive chooses which member is live: stream and cacheIndex for a file inside an archive, file
// for a disk file.
struct OPENFILE {
    std::int32_t inArchive;
    WINFILE* file;
    std::int32_t cacheIndex;
    ARCHIVESTREAM stream;
};

// inArchive chooses between archiveSearch with its counted cacheIndex, and diskSearch.
struct FILESEARCH {
    std::int32_t inArchive;
    std::int32_t cacheIndex;
    SEARCHVALUE diskSearch;
    ARCHIVESEARCH* archiveSearch;
};

constinit SlotTable<OPENFILE, kMaxOpenFiles> g_openFiles(kOpenFileTag);
// Mirrors the number of records in g_openFiles; it is changed only under the lock and checked
// against kMaxOpenFiles before any allocation.
constinit int g_openFileCount = 0;
constinit SlotTable<FILESEARCH, kMaxFileSearches> g_fileSearches(kFileSearchTag);

// Holds the file-system lock for the scope of the object, so every early return unlocks.
class FileSystemLock {
  public:
    FileSystemLock() { LockArchiveFileSystem(); }
    ~FileSystemLock() { UnlockArchiveFileSystem(); }
    FileSystemLock(const FileSystemLock&) = delete;
    FileSystemLock& operator=(const FileSystemLock&) = delete;
};

OPENFILE* FindOpenFile(STREAMVALUE stream) {
    return g_openFiles.Find(stream);
}

// Under the lock: the file inside the archive that lies on its path, or the disk file.
int OpenInto(OPENFILE* open, const char* path, int readAhead, int async) {
    char inner[kMaxPath];
    int index;
    // On success the probe counts the archive once more; that count moves into the record, or is
    // released below if the inner open fails.
    if (FindArchiveForPath(path, &index, nullptr, inner) != 0) {
        open->file = OpenWinFile(path, readAhead, 1, async);
        return open->file == nullptr ? -1 : 0;
    }
    // A path with an archive on it is opened only there: a file missing from the archive fails
    // rather than falling back to disk.
    if (OpenArchivedFile(&open->stream, GetCachedArchive(index), inner, async) != 0) {
        ReleaseCachedArchive(index);
        return -1;
    }
    open->inArchive = 1;
    open->cacheIndex = index;
    return 0;
}

// Takes the lock itself only for the release; BeginFileSearch calls it after its locked block has
// closed.
void EndInnerSearch(FILESEARCH* record) {
    if (record->inArchive) {
        EndArchiveSearch(record->archiveSearch);
        FileSystemLock lock;
        ReleaseCachedArchive(record->cacheIndex);
    } else {
        EndDiskSearch(record->diskSearch);
    }
}

}  // namespace

STREAMVALUE OpenAnyFile(const char* path, int readAhead, int /*reserved*/, int async) {
    if (path == nullptr) return 0;
    FileSystemLock lock;
    EnsureArchiveCacheStarted();
    // The limit is checked before allocating, so a full table costs nothing to refuse.
    if (g_openFileCount >= kMaxOpenFiles) {
        WriteLogText("同時に開けるファイルの数が限界を超えました\n");
        return 0;
    }
    auto* open = static_cast<OPENFILE*>(AllocTrackedMemoryZeroed(sizeof(OPENFILE), __FILE__, __LINE__));
    if (open == nullptr) {
        WriteLogText("ファイルの情報を格納するメモリの確保に失敗しました\n");
        return 0;
    }
    // On failure OpenInto has already released any count it took, so only the record is freed
    // here.
    if (OpenInto(open, path, readAhead, async) != 0) {
        FreeTrackedMemory(open);
        return 0;
    }
    const STREAMVALUE value = g_openFiles.Insert(open);
    ++g_openFileCount;
    return value;
}

int CloseOpenFile(STREAMVALUE stream) {
    FileSystemLock lock;
    // Removing first makes the value invalid before the file is torn down.
    OPENFILE* open = g_openFiles.Remove(stream);
    if (open == nullptr) return -1;
    if (open->inArchive) {
        // ReleaseCachedArchive only lowers the count and leaves the archive open, so the stream
        // can still be closed after it.
        ReleaseCachedArchive(open->cacheIndex);
        CloseArchivedFile(&open->stream);
    } else {
        CloseWinFile(open->file);
    }
    FreeTrackedMemory(open);
    --g_openFileCount;
    return 0;
}

std::int32_t TellOpenFile(STREAMVALUE stream) {
    // Looks the record up without the lock, unlike open and close.
    OPENFILE* open = FindOpenFile(stream);
    if (open == nullptr) return -1;
    return open->inArchive ? TellArchivedFile(&open->stream) : TellWinFile(open->file);
}

int SeekOpenFile(STREAMVALUE stream, std::int32_t offset, int origin) {
    OPENFILE* open = FindOpenFile(stream);
    if (open == nullptr) return -1;
    return open->inArchive ? SeekArchivedFile(&open->stream, offset, origin)
                           : SeekWinFile(open->file, offset, origin);
}

std::size_t ReadOpenFile(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream) {
    OPENFILE* open = FindOpenFile(stream);
    if (open == nullptr || elementSize == 0) return 0;
    if (!open->inArchive) return ReadWinFile(buffer, elementSize, count, open->file);
    // A final partial element is read but not counted.
    const std::size_t maxBytes = std::numeric_limits<std::int32_t>::max();
    // Archive reads are capped at the largest int32 rounded down to whole elements: with
    // elementSize 4 and a huge count, 2147483647 - 3 = 2147483644 bytes; with count 10 and 38
    // bytes read, 9 is returned.
    const std::size_t bytes =
        count > maxBytes / elementSize ? maxBytes - maxBytes % elementSize : elementSize * count;
    return ReadArchivedFile(&open->stream, buffer, bytes) / elementSize;
}

int IsOpenFileAtEnd(STREAMVALUE stream) {
    OPENFILE* open = FindOpenFile(stream);
    if (open == nullptr) return -1;
    return open->inArchive ? IsArchivedFileAtEnd(&open->stream) : IsWinFileAtEnd(open->file);
}

int IsOpenFileIdle(STREAMVALUE stream) {
    OPENFILE* open = FindOpenFile(stream);
    // An unknown value reports idle, so a caller waiting for idleness does not spin on it.
    if (open == nullptr) return 1;
    // For an archive stream this also completes any deferred unscramble or decode once its file
    // read has finished.
    return open->inArchive ? FinishArchivedRead(&open->stream) : IsWinFileIdle(open->file);
}

// The current directory is handed to the plain file system, so archive lookups never change it.
int SetDiskDirectory(const char* path) {
    return SetDirForPlainFiles(path);
}
int GetDiskDirectory(char* buffer) {
    return GetDirForPlainFiles(buffer);
}

SEARCHVALUE BeginFileSearch(const char* pattern, FINDRESULT* result) {
    if (pattern == nullptr) return kNoSearch;
    // The record is allocated before the lock is taken.
    auto* search = static_cast<FILESEARCH*>(AllocTrackedMemoryZeroed(sizeof(FILESEARCH), __FILE__, __LINE__));
    if (search == nullptr) return kNoSearch;
    bool found;
    {
        FileSystemLock lock;
        EnsureArchiveCacheStarted();
        char inner[kMaxPath];
        int index;
        if (FindArchiveForPath(pattern, &index, nullptr, inner) == 0) {
            search->inArchive = 1;
            search->cacheIndex = index;
            search->archiveSearch = BeginArchiveSearch(GetCachedArchive(index), inner, result);
            found = search->archiveSearch != nullptr;
            // The count the probe took is returned when the archive search starts nothing.
            if (!found) ReleaseCachedArchive(index);
        } else {
            search->diskSearch = BeginDiskSearch(pattern, result);
            found = search->diskSearch != kNoSearch;
        }
    }
    // A value of 0 means failure, whether no match was found or the table is full; in the latter
    // case the started inner search and its archive count are undone.
    const std::uintptr_t value = found ? g_fileSearches.Insert(search) : 0;
    if (value == 0) {
        if (found) EndInnerSearch(search);
        FreeTrackedMemory(search);
        return kNoSearch;
    }
    return static_cast<SEARCHVALUE>(value);
}

int ContinueFileSearch(SEARCHVALUE search, FINDRESULT* result) {
    FILESEARCH* record = g_fileSearches.Find(static_cast<std::uintptr_t>(search));
    if (record == nullptr) return -1;
    if (!record->inArchive) return ContinueDiskSearch(record->diskSearch, result);
    if (NextArchiveMatch(record->archiveSearch, result) != 0) return -1;
    // Advances past the match just returned, so the next call resumes after it.
    ++record->archiveSearch->position;
    return 0;
}

int EndFileSearch(SEARCHVALUE search) {
    FILESEARCH* record = g_fileSearches.Remove(static_cast<std::uintptr_t>(search));
    if (record == nullptr) return -1;
    // The record is removed before its inner search ends, so the value cannot be used while it is
    // torn down.
    EndInnerSearch(record);
    FreeTrackedMemory(record);
    return 0;
}

int CountOpenFiles() {
    FileSystemLock lock;
    return g_openFileCount;
}

}  // namespace vorna
