/*
 * Lists a disk folder through the platform directory listing and returns the entries whose names
 * match a wildcard. Each search is a heap record kept in a tagged slot table. BeginDiskSearch
 * converts the pattern to a host path, splits it into folder and last component, opens the listing
 * and fetches the first match before registering the record. A pattern with no match therefore
 * never receives a value.
 */
#include "core/file/disk_search.h"

#include <algorithm>
#include <cstring>

#include "core/file/find_result.h"
#include "core/file/full_path.h"
#include "core/file/stream_slots.h"
#include "core/file/wildcard.h"
#include "core/memory/tracked_memory.h"
#include "core/string/char_code.h"
#include "platform/os/find.h"

namespace vorna {

namespace {

constexpr std::size_t kMaxDiskSearches = 1024;
constexpr std::uintptr_t kDiskSearchTag = 0xC0000000u;

// pattern holds only the last component, matched against each entry name.
struct DISKSEARCH {
    plat::DirectoryListing* listing;
    char pattern[kMaxPath];
};

constinit SlotTable<DISKSEARCH, kMaxDiskSearches> g_diskSearches(kDiskSearchTag);

// The name is truncated to fit with its terminator; a size of 0x100000005 gives sizeHigh 1 and
// sizeLow 5.
void CopyFindData(const plat::DirectoryEntry& entry, FINDRESULT* result) {
    const std::size_t bytes = std::min(entry.name.size(), sizeof result->name - 1);
    std::memcpy(result->name, entry.name.data(), bytes);
    result->name[bytes] = '\0';
    result->isDirectory = entry.isDirectory ? 1 : 0;
    result->sizeLow = static_cast<std::uint32_t>(entry.size);
    result->sizeHigh = static_cast<std::uint32_t>(entry.size >> 32);
    ConvertFileTimeToDate(entry.creationTime, &result->creationDate);
    ConvertFileTimeToDate(entry.lastWriteTime, &result->lastWriteDate);
}

// Fills the result with the next entry that matches; false when none is left.
bool NextMatch(DISKSEARCH& search, FINDRESULT* result) {
    plat::DirectoryEntry entry;
    while (plat::NextDirectoryEntry(search.listing, entry)) {
        // A non-zero result means no match, and the entry is skipped.
        if (MatchWildcardPattern(entry.name.c_str(), search.pattern, GetCharCodeType()) != 0) continue;
        if (result != nullptr) CopyFindData(entry, result);
        return true;
    }
    return false;
}

void FreeDiskSearch(DISKSEARCH* search) {
    if (search->listing != nullptr) plat::CloseDirectoryListing(search->listing);
    FreeTrackedMemory(search);
}

// Splits a host path into its folder ("." for none) and its last component.
bool SplitHostPattern(const char* hostPattern, char* folder, char* name) {
    const char* slash = std::strrchr(hostPattern, '/');
    const char* last = slash == nullptr ? hostPattern : slash + 1;
    // Refuses a last component too long for the pattern buffer before copying it.
    if (std::strlen(last) >= kMaxPath) return false;
    // "*.*" means every entry, with or without a dot.
    std::strcpy(name, std::strcmp(last, "*.*") == 0 ? "*" : last);
    if (slash == nullptr) {
        std::strcpy(folder, ".");
    } else if (slash == hostPattern) {
        std::strcpy(folder, "/");
    } else {
        std::memcpy(folder, hostPattern, static_cast<std::size_t>(slash - hostPattern));
        folder[slash - hostPattern] = '\0';
    }
    return true;
}

}  // namespace

SEARCHVALUE BeginDiskSearch(const char* pattern, FINDRESULT* result) {
    char hostPattern[kHostPathBytes];
    char folder[kHostPathBytes];
    if (pattern == nullptr || !ToHostPath(pattern, hostPattern, sizeof hostPattern)) return kNoSearch;

    auto* search = static_cast<DISKSEARCH*>(AllocTrackedMemoryZeroed(sizeof(DISKSEARCH), __FILE__, __LINE__));
    if (search == nullptr) return kNoSearch;
    // Any failure among split, listing and first match frees the record, including its listing if
    // one was opened.
    if (!SplitHostPattern(hostPattern, folder, search->pattern) ||
        (search->listing = plat::OpenDirectoryListing(folder)) == nullptr || !NextMatch(*search, result)) {
        FreeDiskSearch(search);
        return kNoSearch;
    }
    const std::uintptr_t value = g_diskSearches.Insert(search);
    // A full table yields 0.
    if (value == 0) {
        FreeDiskSearch(search);
        return kNoSearch;
    }
    return static_cast<SEARCHVALUE>(value);
}

int ContinueDiskSearch(SEARCHVALUE search, FINDRESULT* result) {
    DISKSEARCH* record = g_diskSearches.Find(static_cast<std::uintptr_t>(search));
    return (record != nullptr && NextMatch(*record, result)) ? 0 : -1;
}

int EndDiskSearch(SEARCHVALUE search) {
    DISKSEARCH* record = g_diskSearches.Remove(static_cast<std::uintptr_t>(search));
    if (record == nullptr) return -1;
    FreeDiskSearch(record);
    return 0;
}

}  // namespace vorna
