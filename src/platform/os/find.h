// Listing the entries of one folder, with what a file search reports about each.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
    std::uint64_t size = 0;
    // File times: 100 ns units since 1601-01-01 UTC. The creation time is the birth time when the file
    // system keeps one, else the last-write time.
    std::uint64_t creationTime = 0;
    std::uint64_t lastWriteTime = 0;
};

class DirectoryListing;

// Opens a folder for listing (looked up ignoring case when it does not exist as written); null when it
// cannot be opened. "." and ".." are listed like any other entry.
DirectoryListing* OpenDirectoryListing(const char* folder);
// Fills the next entry; false at the end.
bool NextDirectoryEntry(DirectoryListing* listing, DirectoryEntry& entry);
void CloseDirectoryListing(DirectoryListing* listing);

}  // namespace plat
