// Moving through an archive's directories by name and finding files by path. Names compare in their
// upper-cased, padded form, so a lookup ignores the case of a to z.
#include <cstring>

#include "core/archive/archive.h"
#include "core/file/path_chars.h"

namespace vorna {

namespace {

constexpr std::uint32_t kRootDir = 0;

bool EntryNameMatches(const ARCHIVE* archive, const ARCHIVEFILE& entry, const ARCHIVENAMEKEY& key) {
    std::uint16_t units;
    std::uint16_t checksum;
    const std::uint8_t* upper;
    const std::uint8_t* stored;
    if (key.units == 0 ||
        ReadArchiveName(archive, entry.nameOffset, &units, &checksum, &upper, &stored) != 0) {
        return false;
    }
    return units == key.units && checksum == key.checksum && std::memcmp(upper, key.name, units * 4u) == 0;
}

// The first entry of a directory with that name and kind.
int FindDirEntry(const ARCHIVE* archive, std::uint32_t dirOffset, const ARCHIVENAMEKEY& key,
                 bool wantDirectory, ARCHIVEFILE* found) {
    ARCHIVEDIR dir;
    if (ReadArchiveDir(archive, dirOffset, &dir) != 0) return -1;
    for (std::uint32_t i = 0; i < dir.entryCount; ++i) {
        ARCHIVEFILE entry;
        if (ReadArchiveEntry(archive, &dir, i, &entry) != 0) return -1;
        if (IsArchiveDirectory(&entry) == wantDirectory && EntryNameMatches(archive, entry, key)) {
            *found = entry;
            return 0;
        }
    }
    return -1;
}

int EnterParentDir(ARCHIVE* archive) {
    ARCHIVEDIR dir;
    ARCHIVEDIR parent;
    if (ReadArchiveDir(archive, archive->currentDir, &dir) != 0 || dir.parentOffset == kArchiveNoParent ||
        ReadArchiveDir(archive, dir.parentOffset, &parent) != 0) {
        return -1;
    }
    archive->currentDir = dir.parentOffset;
    return 0;
}

bool HasSeparator(const char* path, int type) {
    for (const char* p = path; *p != '\0'; p = NextPathChar(p, type)) {
        if (IsPathSeparator(*p)) return true;
    }
    return false;
}

bool IsDot(const char* component, int length) {
    return length == 1 && component[0] == '.';
}
bool IsDotDot(const char* component, int length) {
    return length == 2 && component[0] == '.' && component[1] == '.';
}

// Enters the directories of path one by one. On failure the key of the component that could not be
// entered goes to keyOut, and lastFailed tells whether it was the path's final component (nothing, not
// even a separator, after it).
int WalkArchivePath(ARCHIVE* archive, const char* path, ARCHIVENAMEKEY* keyOut, bool* lastFailed) {
    *lastFailed = false;
    const char* p = path;
    if (IsPathSeparator(*p)) {
        archive->currentDir = kRootDir;
        ++p;
    }
    while (*p != '\0') {
        int length = 0;
        ARCHIVENAMEKEY key;
        MakeArchiveNameKey(p, &key, archive, &length);
        const char* rest = p + length;
        int entered;
        if (length == 0 || IsDot(p, length)) {
            entered = 0;
        } else if (IsDotDot(p, length)) {
            entered = EnterParentDir(archive);
        } else {
            entered = EnterArchiveDir(archive, &key);
        }
        if (keyOut != nullptr) *keyOut = key;
        if (entered != 0) {
            *lastFailed = *rest == '\0';
            return -1;
        }
        p = *rest == '\0' ? rest : rest + 1;
    }
    return 0;
}

}  // namespace

int MakeArchiveNameKey(const char* component, ARCHIVENAMEKEY* key, const ARCHIVE* archive, int* lengthOut) {
    std::memset(key, 0, sizeof *key);
    std::size_t bytes = 0;
    std::uint16_t checksum = 0;
    bool fits = true;
    const char* p = component;
    while (*p != '\0' && !IsPathSeparator(*p)) {
        const int charBytes = CharByteCount(p, archive->charCodeType);
        // Room for the character and at least one zero byte of padding.
        if (bytes + charBytes + 1 > kArchiveNameKeyBytes) fits = false;
        for (int i = 0; i < charBytes; ++i, ++p) {
            const auto value = static_cast<std::uint8_t>(charBytes == 1 ? UpperCaseAscii(*p) : *p);
            if (fits) key->name[bytes++] = value;
            checksum = static_cast<std::uint16_t>(checksum + value);
        }
    }
    if (lengthOut != nullptr) *lengthOut = static_cast<int>(p - component);
    if (!fits) return -1;
    key->checksum = checksum;
    key->units = static_cast<std::uint16_t>((bytes + 4) / 4);
    return 0;
}

int EnterArchiveDir(ARCHIVE* archive, const ARCHIVENAMEKEY* key) {
    ARCHIVEFILE entry;
    ARCHIVEDIR dir;
    if (FindDirEntry(archive, archive->currentDir, *key, true, &entry) != 0 ||
        ReadArchiveDir(archive, entry.dataOffset, &dir) != 0) {
        return -1;
    }
    archive->currentDir = entry.dataOffset;
    return 0;
}

int ChangeArchiveDir(ARCHIVE* archive, const char* path, int restoreOnFailure, ARCHIVENAMEKEY* keyOut) {
    const std::uint32_t before = archive->currentDir;
    bool lastFailed;
    const int result = WalkArchivePath(archive, path, keyOut, &lastFailed);
    if (result != 0 && restoreOnFailure == 1) archive->currentDir = before;
    return result;
}

int FindArchiveFile(const char* path, ARCHIVE* archive, ARCHIVEFILE* entry) {
    if (path == nullptr) return -1;
    CompleteArchiveLoad(archive);
    const std::uint32_t before = archive->currentDir;
    int result = -1;
    ARCHIVENAMEKEY key;
    if (HasSeparator(path, archive->charCodeType)) {
        // A path that walks to its end names a directory; one that stops before its last component
        // names nothing (a file in the middle of a path is no folder).
        bool lastFailed;
        if (WalkArchivePath(archive, path, &key, &lastFailed) != 0 && lastFailed) {
            result = FindDirEntry(archive, archive->currentDir, key, false, entry);
        }
    } else if (MakeArchiveNameKey(path, &key, archive, nullptr) == 0) {
        result = FindDirEntry(archive, archive->currentDir, key, false, entry);
    }
    archive->currentDir = before;
    return result;
}

int LocateArchiveFile(ARCHIVE* archive, const char* path, std::uint64_t* offset, std::uint32_t* size) {
    ARCHIVEFILE entry;
    if (FindArchiveFile(path, archive, &entry) != 0) return -1;
    const std::uint64_t start = std::uint64_t{archive->header.dataOffset} + entry.dataOffset;
    const std::uint64_t stored =
        IsArchiveFileCompressed(archive, &entry) ? entry.compressedSize : entry.dataSize;
    if (start > archive->imageSize || stored > archive->imageSize - start) return -1;
    *offset = start;
    *size = entry.dataSize;
    return 0;
}

}  // namespace vorna
