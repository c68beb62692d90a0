// Bounded reads of the directory, file and name tables: an entry that does not lie wholly inside the
// tables block does not exist.
#include <cstring>

#include "core/archive/archive.h"

namespace vorna {

namespace {

// A name record starts with two little-endian 16-bit fields, the unit count and then the checksum.
// Each unit is 4 bytes of each of the two name forms that follow.
constexpr std::size_t kNameHeaderBytes = 4;
constexpr std::size_t kNameUnitBytes = 4;

// Assembles the value little-endian, whatever the host's byte order, and needs no alignment.
std::uint32_t LoadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t LoadU64(const std::uint8_t* p) {
    return LoadU32(p) | (std::uint64_t{LoadU32(p + 4)} << 32);
}

std::size_t FileEntryBytes(const ARCHIVE* archive) {
    // Archives older than the compression version have no compressed-size field, so their file
    // entries are shorter.
    return archive->header.version < kArchiveCompressionVersion ? kArchiveFileBytesV1 : kArchiveFileBytesV2;
}

// The bytes at offset inside the tables block when length of them lie inside it, else null.
const std::uint8_t* TablesAt(const ARCHIVE* archive, std::uint64_t offset, std::uint64_t length) {
    // Offset is checked first so that tablesSize - offset cannot wrap. With tablesSize 100, offset
    // 96 and length 8, only 4 bytes remain, so the read is refused.
    if (offset > archive->header.tablesSize || length > archive->header.tablesSize - offset) return nullptr;
    return archive->tables + offset;
}

}  // namespace

int ReadArchiveDir(const ARCHIVE* archive, std::uint32_t dirOffset, ARCHIVEDIR* dir) {
    // The sum is formed in 64 bits so that a large dirOffset cannot wrap back into the block.
    const std::uint8_t* bytes =
        TablesAt(archive, std::uint64_t{archive->dirTable} + dirOffset, kArchiveDirBytes);
    if (bytes == nullptr) return -1;
    dir->reserved = LoadU32(bytes);
    dir->parentOffset = LoadU32(bytes + 4);
    dir->entryCount = LoadU32(bytes + 8);
    dir->firstFileOffset = LoadU32(bytes + 12);
    const std::uint64_t first = std::uint64_t{archive->fileTable} + dir->firstFileOffset;
    // A first entry at or past the end of the block leaves no room, so the count becomes 0.
    const std::uint64_t room = first <= archive->header.tablesSize ? archive->header.tablesSize - first : 0;
    const std::uint64_t fitting = room / FileEntryBytes(archive);
    // The count is cut to the entries that fit: 90 bytes of room with 40-byte entries allows 2, so
    // a claimed count of 5 becomes 2.
    if (dir->entryCount > fitting) dir->entryCount = static_cast<std::uint32_t>(fitting);
    return 0;
}

int ReadArchiveEntry(const ARCHIVE* archive, const ARCHIVEDIR* dir, std::uint32_t index, ARCHIVEFILE* entry) {
    // An index past the clamped count is refused. The TablesAt check below still guards a dir that
    // the caller filled in itself.
    if (index >= dir->entryCount) return -1;
    const std::size_t entryBytes = FileEntryBytes(archive);
    const std::uint64_t offset =
        std::uint64_t{archive->fileTable} + dir->firstFileOffset + std::uint64_t{index} * entryBytes;
    const std::uint8_t* bytes = TablesAt(archive, offset, entryBytes);
    if (bytes == nullptr) return -1;
    entry->nameOffset = LoadU32(bytes);
    entry->attributes = LoadU32(bytes + 4);
    entry->creationTime = LoadU64(bytes + 8);
    entry->lastAccessTime = LoadU64(bytes + 16);
    entry->lastWriteTime = LoadU64(bytes + 24);
    entry->dataOffset = LoadU32(bytes + 32);
    entry->dataSize = LoadU32(bytes + 36);
    entry->compressedSize = entryBytes == kArchiveFileBytesV2 ? LoadU32(bytes + 40) : kArchiveNotCompressed;
    return 0;
}

// The name record of an entry: its length in units, checksum, upper-case and stored-case forms.
int ReadArchiveName(const ARCHIVE* archive, std::uint32_t nameOffset, std::uint16_t* units,
                    std::uint16_t* checksum, const std::uint8_t** upper, const std::uint8_t** stored) {
    const std::uint64_t offset = std::uint64_t{archive->nameTable} + nameOffset;
    const std::uint8_t* head = TablesAt(archive, offset, kNameHeaderBytes);
    if (head == nullptr) return -1;
    const std::uint16_t length = static_cast<std::uint16_t>(head[0] | (head[1] << 8));
    const std::uint64_t formBytes = std::uint64_t{length} * kNameUnitBytes;
    // Both forms, upper case then stored case, each length units long, must fit before any
    // out-parameter is written, so a failure leaves them untouched.
    if (TablesAt(archive, offset + kNameHeaderBytes, 2 * formBytes) == nullptr) return -1;
    *units = length;
    *checksum = static_cast<std::uint16_t>(head[2] | (head[3] << 8));
    *upper = head + kNameHeaderBytes;
    *stored = head + kNameHeaderBytes + formBytes;
    return 0;
}

int CopyArchiveEntryName(const ARCHIVE* archive, const ARCHIVEFILE* entry, bool storedCase, char* out,
                         std::size_t outBytes) {
    std::uint16_t units;
    std::uint16_t checksum;
    const std::uint8_t* upper;
    const std::uint8_t* stored;
    if (outBytes == 0) return -1;
    if (ReadArchiveName(archive, entry->nameOffset, &units, &checksum, &upper, &stored) != 0) {
        // A failed read still leaves out as an empty string.
        out[0] = '\0';
        return -1;
    }
    const std::uint8_t* form = storedCase ? stored : upper;
    const std::size_t formBytes = std::size_t{units} * kNameUnitBytes;
    std::size_t length = 0;
    while (length < formBytes && length + 1 < outBytes && form[length] != 0) ++length;
    std::memcpy(out, form, length);
    out[length] = '\0';
    return 0;
}

bool IsArchiveDirectory(const ARCHIVEFILE* entry) {
    return (entry->attributes & kArchiveDirectoryAttribute) != 0;
}

bool IsArchiveFileCompressed(const ARCHIVE* archive, const ARCHIVEFILE* entry) {
    // Before the compression version, the compressedSize value is not consulted.
    return archive->header.version >= kArchiveCompressionVersion &&
           entry->compressedSize != kArchiveNotCompressed;
}

}  // namespace vorna
