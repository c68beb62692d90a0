// Wildcard searches of one archive directory, listed as "." and ".." (below the root) and then its
// entries in table order.
#include <cstring>

#include "core/archive/archive.h"
#include "core/file/find_result.h"
#include "core/file/path_chars.h"
#include "core/file/wildcard.h"
#include "core/memory/tracked_memory.h"
#include "core/system/local_date_time.h"

namespace vorna {

namespace {

// The root has no parent, so it lists "." but no "..".
constexpr std::uint32_t kRootDir = 0;

void FillSpecialResult(const char* name, FINDRESULT* result) {
    std::memset(result, 0, sizeof *result);
    std::strcpy(result->name, name);
    result->isDirectory = 1;
}

void FillEntryResult(const ARCHIVE* archive, const ARCHIVEFILE& entry, FINDRESULT* result) {
    std::memset(result, 0, sizeof *result);
    // Results show the stored-case name; matching uses the upper-case form.
    CopyArchiveEntryName(archive, &entry, true, result->name, sizeof result->name);
    result->isDirectory = IsArchiveDirectory(&entry) ? 1 : 0;
    result->sizeLow = entry.dataSize;
    // Entry sizes are 32-bit, so the high part is always 0; the size shown is dataSize, not the
    // compressed size.
    result->sizeHigh = 0;
    ConvertFileTimeToDate(entry.creationTime, &result->creationDate);
    ConvertFileTimeToDate(entry.lastWriteTime, &result->lastWriteDate);
}

bool CopyBounded(char* out, const char* from, std::size_t bytes) {
    // Lengths of 1024 or more are refused so that the terminator still fits.
    if (bytes >= kArchivePathBytes) return false;
    std::memcpy(out, from, bytes);
    out[bytes] = '\0';
    return true;
}

}  // namespace

int SplitSearchPattern(const char* path, const ARCHIVE* archive, char* nameOut, char* dirOut) {
    const char* split = nullptr;
    for (const char* p = path; *p != '\0'; p = NextPathChar(p, archive->charCodeType)) {
        // The last separator or colon wins: everything before it is the directory and everything
        // after it the name pattern. A pattern with neither goes whole to the name, with an empty
        // directory.
        if (IsPathSeparator(*p) || *p == ':') split = p;
    }
    if (split == nullptr) {
        dirOut[0] = '\0';
        return CopyBounded(nameOut, path, std::strlen(path)) ? 0 : -1;
    }
    const bool fits = CopyBounded(dirOut, path, static_cast<std::size_t>(split - path)) &&
                      CopyBounded(nameOut, split + 1, std::strlen(split + 1));
    return fits ? 0 : -1;
}

int MatchWildcard(const char* name, const char* pattern, const ARCHIVE* archive) {
    return MatchWildcardPattern(name, pattern, archive->charCodeType);
}

ARCHIVESEARCH* BeginArchiveSearch(ARCHIVE* archive, const char* pattern, FINDRESULT* result) {
    if (pattern == nullptr) return nullptr;
    CompleteArchiveLoad(archive);
    char name[kArchivePathBytes];
    char dir[kArchivePathBytes];
    if (SplitSearchPattern(pattern, archive, name, dir) != 0 ||
        std::strlen(name) >= sizeof ARCHIVESEARCH{}.pattern) {
        return nullptr;
    }
    std::uint32_t searchDir = archive->currentDir;
    if (dir[0] != '\0') {
        const std::uint32_t before = archive->currentDir;
        // The directory reached is kept as the search directory, and the archive's current
        // directory is put back whether or not the walk succeeded.
        const int entered = ChangeArchiveDir(archive, dir, 0, nullptr);
        searchDir = archive->currentDir;
        archive->currentDir = before;
        if (entered != 0) return nullptr;
    }

    auto* search =
        static_cast<ARCHIVESEARCH*>(AllocTrackedMemoryZeroed(sizeof(ARCHIVESEARCH), __FILE__, __LINE__));
    if (search == nullptr) return nullptr;
    search->archive = archive;
    std::strcpy(search->pattern, name);
    // The pattern is stepped through by characters, so only character starts are upper-cased,
    // matching the upper-case names it is compared with.
    for (char* p = search->pattern; *p != '\0';
         p = const_cast<char*>(NextPathChar(p, archive->charCodeType))) {
        *p = UpperCaseAscii(*p);
    }
    search->dir = searchDir;
    search->position = 0;
    // With no match at all, the search is freed and null is returned, so a caller never holds an
    // empty search.
    if (NextArchiveMatch(search, result) != 0) {
        FreeTrackedMemory(search);
        return nullptr;
    }
    // The position moves past the first match so that the next call continues after it.
    ++search->position;
    return search;
}

int NextArchiveMatch(ARCHIVESEARCH* search, FINDRESULT* result) {
    const ARCHIVE* archive = search->archive;
    ARCHIVEDIR dir;
    if (search->position < 0 || ReadArchiveDir(archive, search->dir, &dir) != 0) return -1;
    const std::int64_t specials = search->dir == kRootDir ? 1 : 2;
    // Below the root with 3 entries, index 0 is ".", 1 is "..", and 2 to 4 are entries 0 to 2.
    const std::int64_t listed = specials + dir.entryCount;
    for (std::int64_t index = search->position; index < listed; ++index) {
        if (index < specials) {
            const char* special = index == 0 ? "." : "..";
            if (MatchWildcard(special, search->pattern, archive) != 0) continue;
            if (result != nullptr) FillSpecialResult(special, result);
        } else {
            ARCHIVEFILE entry;
            char upper[kArchiveNameKeyBytes];
            if (ReadArchiveEntry(archive, &dir, static_cast<std::uint32_t>(index - specials), &entry) != 0 ||
                CopyArchiveEntryName(archive, &entry, false, upper, sizeof upper) != 0) {
                // An unreadable entry or name ends the search with -1 instead of being skipped.
                return -1;
            }
            if (MatchWildcard(upper, search->pattern, archive) != 0) continue;
            if (result != nullptr) FillEntryResult(archive, entry, result);
        }
        // The position is left on the match itself; the caller steps past it.
        search->position = static_cast<std::int32_t>(index);
        return 0;
    }
    return -1;
}

void EndArchiveSearch(ARCHIVESEARCH* search) {
    if (search != nullptr) FreeTrackedMemory(search);
}

}  // namespace vorna
