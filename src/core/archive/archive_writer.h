// Building VNA archives, for the packing tool and for tests that need archives of their own. The engine
// itself only reads archives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorna {

struct ARCHIVESOURCE {
    std::string name;  // stored case, in the archive's character code
    bool isDirectory = false;
    std::vector<std::uint8_t> data;
    std::vector<ARCHIVESOURCE> children;
    std::uint64_t creationTime = 0;  // file times: 100 ns units since 1601-01-01 UTC
    std::uint64_t lastAccessTime = 0;
    std::uint64_t lastWriteTime = 0;
};

struct ARCHIVEWRITEOPTIONS {
    int version = 4;         // 0 to 4; compression needs 2 or later, the code page 4
    bool compress = true;    // LZ where it makes a file smaller
    bool secondKey = false;  // scramble with the second fixed key instead of the derived one
    const char* keyString = nullptr;
    std::uint32_t codePage = 932;
};

// The scrambled archive image of a tree whose root stands for the archive; empty when the options or
// the tree cannot be written (a version above 4, a name or offset beyond the format's fields).
std::vector<std::uint8_t> BuildArchiveImage(const ARCHIVESOURCE& root, const ARCHIVEWRITEOPTIONS& options);
// Reads a disk folder into a tree (entries in name order); false when it cannot be read.
bool ReadArchiveSourceFolder(const std::string& folder, ARCHIVESOURCE& root);
// Writes a folder as an archive file; false on failure.
bool WriteArchiveFromFolder(const std::string& folder, const std::string& archivePath,
                            const ARCHIVEWRITEOPTIONS& options);

}  // namespace vorna
