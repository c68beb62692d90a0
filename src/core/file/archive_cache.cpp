/*
 * Keeps opened archives in a fixed table of reference-counted slots keyed by their upper-cased
 * absolute path, and maps a file path to the archive standing for one of its folders: a folder is
 * tried as its path plus '.' and the archive extension, starting below the start-up directory. The
 * last archive found is remembered so paths under the same folder skip the probe. Only start-up
 * and shut-down take g_lock themselves; the other functions touch the table without locking, and
 * LockArchiveFileSystem and UnlockArchiveFileSystem expose the same mutex.
 */
#include "core/file/archive_cache.h"

#include <cstring>
#include <mutex>

#include "core/file/full_path.h"
#include "core/memory/tracked_memory.h"
#include "platform/os/file_directory.h"

namespace vorna {

namespace {

struct REMEMBEREDARCHIVE {
    bool valid;
    char archivePath[kMaxPath];
    char folder[kMaxPath];  // upper-cased absolute folder the archive stands for
    std::size_t folderLength;
    int index;
};

constinit std::mutex g_lock;
constinit bool g_started = false;
constinit ARCHIVECACHEENTRY* g_entries[kMaxCachedArchives] = {};
constinit int g_entryCount = 0;
constinit REMEMBEREDARCHIVE g_remembered = {};

void FreeEntry(int index) {
    ReleaseArchive(&g_entries[index]->archive);
    FreeTrackedMemory(g_entries[index]);
    g_entries[index] = nullptr;
    --g_entryCount;
}

// The mixed-case absolute form of a path against the process's current directory.
int MakeFullPath(char* out, const char* path) {
    char current[kMaxPath];
    if (!plat::GetCurrentDirectoryPath(current, sizeof current)) return -1;
    return BuildFullPath(path, out, current);
}

// Length of the upper-cased absolute start-up directory, which archive probing never goes above; the
// root counts as length 0 (every folder lies below it).
int StartUpDirectoryLength(const char* upperPath, std::size_t* length) {
    char startUp[kMaxPath];
    char upperStart[kMaxPath];
    if (GetStartUpDirectory(startUp) != 0 || MakeAbsolutePath(upperStart, startUp) != 0) return -1;
    const std::size_t startLength = std::strcmp(upperStart, "/") == 0 ? 0 : std::strlen(upperStart);
    // A path must lie strictly below the start-up directory: with "/GAME" it accepts
    // "/GAME/DATA/A.PNG" (length 5) but not "/GAME" itself or "/GAMES/A.PNG"; for the root the
    // length is 0 and any absolute path passes.
    if (std::strncmp(upperPath, upperStart, startLength) != 0 || upperPath[startLength] != '/') return -1;
    *length = startLength;
    return 0;
}

void Remember(const char* archivePath, const char* upperPath, std::size_t folderLength, int index) {
    g_remembered.valid = true;
    std::strcpy(g_remembered.archivePath, archivePath);
    std::memcpy(g_remembered.folder, upperPath, folderLength);
    g_remembered.folder[folderLength] = '\0';
    g_remembered.folderLength = folderLength;
    g_remembered.index = index;
}

// The archive remembered by the last probe when the path lies below its folder.
int UseRememberedArchive(const char* upperPath, int* index, std::size_t* folderLength) {
    if (!g_remembered.valid || std::strncmp(upperPath, g_remembered.folder, g_remembered.folderLength) != 0 ||
        upperPath[g_remembered.folderLength] != '/') {
        return -1;
    }
    *index = OpenCachedArchive(g_remembered.index, g_remembered.archivePath, 0, 0);
    if (*index < 0) {
        ForgetRememberedArchive();
        return -1;
    }
    *folderLength = g_remembered.folderLength;
    return 0;
}

// Tries the folders of the path below the start-up directory, shortest first, as archives.
int ProbeArchives(const char* fullPath, const char* upperPath, std::size_t startLength, int* index,
                  std::size_t* folderLength, char* archivePath) {
    // Each '/' past the start-up directory ends a folder prefix; with start length 5 and
    // "/game/data/img/a.png" the first try is "/game/data." plus the extension, so the outermost
    // archive wins.
    for (std::size_t i = startLength + 1; upperPath[i] != '\0'; ++i) {
        if (upperPath[i] != '/') continue;
        if (i + std::size(kArchiveExtension) + 1 >= kMaxPath) return -1;
        std::memcpy(archivePath, fullPath, i);
        archivePath[i] = '.';
        std::strcpy(archivePath + i + 1, kArchiveExtension);
        *index = OpenCachedArchive(-1, archivePath, 0, 0);
        if (*index >= 0) {
            *folderLength = i;
            Remember(archivePath, upperPath, i, *index);
            return 0;
        }
    }
    return -1;
}

}  // namespace

void LockArchiveFileSystem() {
    g_lock.lock();
}
void UnlockArchiveFileSystem() {
    g_lock.unlock();
}

int StartUpArchiveCache() {
    const std::lock_guard<std::mutex> lock(g_lock);
    if (g_started) return -1;
    EnsureArchiveCacheStarted();
    return 0;
}

int ShutDownArchiveCache() {
    const std::lock_guard<std::mutex> lock(g_lock);
    // Only slots whose count has fallen to zero are freed; archives still referenced stay in the
    // table.
    if (!g_started) return -1;
    DropUnusedArchives();
    ForgetRememberedArchive();
    g_started = false;
    return 0;
}

void EnsureArchiveCacheStarted() {
    if (g_started) return;
    g_started = true;
    DropUnusedArchives();
}

void DropUnusedArchives() {
    for (int index = 0; index < kMaxCachedArchives; ++index) {
        if (g_entries[index] != nullptr && g_entries[index]->refCount <= 0) FreeEntry(index);
    }
}

int OpenCachedArchive(int index, const char* path, int whole, int async) {
    char key[kMaxPath];
    if (MakeAbsolutePath(key, path) != 0) return -1;
    // The hint is used only when that slot still holds the same path, so a stale index falls back
    // to the search.
    if (index >= 0 && index < kMaxCachedArchives && g_entries[index] != nullptr &&
        std::strcmp(g_entries[index]->path, key) == 0) {
        ++g_entries[index]->refCount;
        return index;
    }
    int freeIndex = -1;
    for (int i = 0; i < kMaxCachedArchives; ++i) {
        if (g_entries[i] == nullptr) {
            if (freeIndex < 0) freeIndex = i;
        } else if (std::strcmp(g_entries[i]->path, key) == 0) {
            ++g_entries[i]->refCount;
            return i;
        }
    }
    // Unreferenced archives are freed only when the table is full, so released ones stay open for
    // reuse until then.
    if (freeIndex < 0) {
        DropUnusedArchives();
        for (int i = 0; i < kMaxCachedArchives && freeIndex < 0; ++i) {
            if (g_entries[i] == nullptr) freeIndex = i;
        }
        if (freeIndex < 0) return -1;
    }

    ARCHIVE archive;
    ClearArchive(&archive);
    // The key serves only for lookup; the archive opens from the path as given.
    const int opened = whole ? OpenArchiveWhole(&archive, path, nullptr, async)
                             : OpenArchiveOnDemand(&archive, path, nullptr);
    if (opened != 0) return -1;
    auto* entry =
        static_cast<ARCHIVECACHEENTRY*>(AllocTrackedMemory(sizeof(ARCHIVECACHEENTRY), __FILE__, __LINE__));
    if (entry == nullptr) {
        ReleaseArchive(&archive);
        return -1;
    }
    entry->archive = archive;
    entry->refCount = 1;
    std::strcpy(entry->path, key);
    g_entries[freeIndex] = entry;
    ++g_entryCount;
    return freeIndex;
}

ARCHIVE* GetCachedArchive(int index) {
    if (index < 0 || index >= kMaxCachedArchives || g_entries[index] == nullptr) return nullptr;
    return &g_entries[index]->archive;
}

void ReleaseCachedArchive(int index) {
    if (index < 0 || index >= kMaxCachedArchives || g_entries[index] == nullptr) return;
    // Never frees; the count stops at zero and the slot is reclaimed later by DropUnusedArchives.
    if (g_entries[index]->refCount > 0) --g_entries[index]->refCount;
}

int CountCachedArchives() {
    return g_entryCount;
}

int MakeAbsolutePath(char* out, const char* path) {
    if (MakeFullPath(out, path) != 0) return -1;
    UpperCasePath(out);
    return 0;
}

int FindArchiveForPath(const char* path, int* indexOut, char* archivePathOut, char* innerOut) {
    char fullPath[kMaxPath];
    char upperPath[kMaxPath];
    std::size_t startLength;
    if (path == nullptr || MakeFullPath(fullPath, path) != 0) return -1;
    std::strcpy(upperPath, fullPath);
    UpperCasePath(upperPath);
    if (StartUpDirectoryLength(upperPath, &startLength) != 0) return -1;

    int index;
    std::size_t folderLength;
    char archivePath[kMaxPath];
    if (UseRememberedArchive(upperPath, &index, &folderLength) == 0) {
        std::strcpy(archivePath, g_remembered.archivePath);
    } else if (ProbeArchives(fullPath, upperPath, startLength, &index, &folderLength, archivePath) != 0) {
        return -1;
    }
    *indexOut = index;
    if (archivePathOut != nullptr) std::strcpy(archivePathOut, archivePath);
    // The inner path is the upper-cased rest after the folder's '/': with folder length 10,
    // "/GAME/DATA/IMG/A.PNG" gives "IMG/A.PNG". Each success holds a reference that
    // ReleaseCachedArchive gives back.
    if (innerOut != nullptr) std::strcpy(innerOut, upperPath + folderLength + 1);
    return 0;
}

void ForgetRememberedArchive() {
    // The remembered paths stay in place; only the flag hides them.
    g_remembered.valid = false;
}

}  // namespace vorna
