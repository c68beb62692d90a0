// Opening an archive in its three modes, the whole-file load and the release that undoes each.
#include <cstring>

#include "core/archive/archive.h"
#include "core/file/win_file.h"
#include "core/memory/tracked_memory.h"
#include "platform/os/thread.h"
#include "vorna.h"

namespace vorna {

namespace {

std::uint16_t LoadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t LoadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::size_t HeaderBytes(std::uint16_t version) {
    return version >= kArchiveCodePageVersion ? kArchiveHeaderBytesV4 : kArchiveHeaderBytesV3;
}

// Takes the key under which the first bytes (still scrambled, a copy) unscramble to the magic.
bool ChooseKey(const std::uint8_t* scrambledPrefix, const char* keyString, std::uint8_t* key,
               std::uint8_t* prefix) {
    DeriveArchiveKey(keyString, key);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::memcpy(prefix, scrambledPrefix, kArchivePrefixBytes);
        // The prefix sits at archive offset 0, so it is unscrambled with phase 0.
        ScrambleArchiveBytes(kArchivePrefixBytes, prefix, 0, key);
        if (LoadU16(prefix) == kArchiveMagic) return true;
        // After two failures false is returned and key holds the second key.
        MakeSecondArchiveKey(key);
    }
    return false;
}

void DecodeHeader(const std::uint8_t* bytes, ARCHIVEHEADER* header) {
    header->magic = LoadU16(bytes);
    header->version = LoadU16(bytes + 2);
    header->tablesSize = LoadU32(bytes + 4);
    header->dataOffset = LoadU32(bytes + 8);
    header->tablesOffset = LoadU32(bytes + 12);
    header->fileTableOffset = LoadU32(bytes + 16);
    header->dirTableOffset = LoadU32(bytes + 20);
    header->codePage = header->version >= kArchiveCodePageVersion ? LoadU32(bytes + 24) : 0;
}

// The tables block must lie inside the archive, and the root directory inside the tables block.
bool IsLayoutSound(const ARCHIVEHEADER& header, std::uint64_t archiveSize) {
    // The sums are computed in 64 bits, so a large tablesOffset plus tablesSize cannot wrap past
    // the archive size. The file table is only checked to start inside the block; the directory
    // table must hold at least the 16-byte root entry.
    return std::uint64_t{header.tablesOffset} + header.tablesSize <= archiveSize &&
           header.fileTableOffset <= header.tablesSize &&
           std::uint64_t{header.dirTableOffset} + kArchiveDirBytes <= header.tablesSize;
}

void TakeHeader(ARCHIVE* archive, const ARCHIVEHEADER& header) {
    archive->header = header;
    archive->charCodeType = ArchiveCharCodeType(header.version, header.codePage);
    archive->nameTable = 0;
    archive->fileTable = header.fileTableOffset;
    archive->dirTable = header.dirTableOffset;
    // Every open starts in the root directory, which is at offset 0 of the directory table.
    archive->currentDir = 0;
}

void StorePath(ARCHIVE* archive, const char* path) {
    // strncpy leaves no terminator for paths of 1023 bytes or more, so the next line sets one.
    std::strncpy(archive->path, path, kArchivePathBytes - 1);
    archive->path[kArchivePathBytes - 1] = '\0';
}

// Header and tables block of an archive file, each unscrambled; the tables into an own allocation.
int ReadHeaderAndTables(ARCHIVE* archive, WINFILE* file, const char* keyString) {
    std::uint8_t scrambled[kArchivePrefixBytes];
    std::uint8_t bytes[kArchiveHeaderBytesV4];
    const std::uint64_t archiveSize = static_cast<std::uint64_t>(file->size);
    SeekWinFile(file, 0, 0);
    if (ReadWinFile(scrambled, 1, kArchivePrefixBytes, file) != kArchivePrefixBytes) return -1;
    while (!IsWinFileIdle(file)) plat::YieldThread();
    // ChooseKey writes the unscrambled prefix into the first 8 bytes of bytes; the rest of the
    // header is read after it.
    if (!ChooseKey(scrambled, keyString, archive->key, bytes)) return -1;

    const std::uint16_t version = LoadU16(bytes + 2);
    const std::size_t headerBytes = HeaderBytes(version);
    // The version is checked before the remaining header bytes are read, so their count is known
    // and fits the file.
    if (version > kArchiveMaxVersion || headerBytes > archiveSize) return -1;
    // ReadArchiveBytes takes its key phase from the file position, 8 here, so these bytes line up
    // with the prefix already unscrambled.
    if (ReadArchiveBytes(kArchivePrefixBytes, file, bytes + kArchivePrefixBytes,
                         headerBytes - kArchivePrefixBytes, archive->key) != 0) {
        return -1;
    }
    ARCHIVEHEADER header;
    DecodeHeader(bytes, &header);
    if (!IsLayoutSound(header, archiveSize)) return -1;

    archive->tables = static_cast<std::uint8_t*>(
        AllocTrackedMemory(std::size_t{header.tablesSize} + 1, __FILE__, __LINE__));
    if (archive->tables == nullptr) return -1;
    if (ReadArchiveBytes(header.tablesOffset, file, archive->tables, header.tablesSize, archive->key) != 0) {
        // The callers clear the archive on failure without freeing tables, so they are freed here.
        FreeTrackedMemory(archive->tables);
        archive->tables = nullptr;
        return -1;
    }
    // The header is taken only after both reads succeed.
    TakeHeader(archive, header);
    archive->imageSize = archiveSize;
    return 0;
}

bool IsInUse(const ARCHIVE* archive) {
    // file marks on-demand mode and image the memory modes; every open refuses an archive already
    // in use.
    return archive->file != nullptr || archive->image != nullptr;
}

}  // namespace

int ArchiveCharCodeType(std::uint16_t version, std::uint32_t codePage) {
    // Code pages exist only from version 4 on; 932, 949, 950 and 936 map to their character sets,
    // and any other page to the default type.
    if (version < kArchiveCodePageVersion) return CHARCODE_DEFAULT;
    switch (codePage) {
        case 932:
            return CHARCODE_SJIS;
        case 949:
            return CHARCODE_KOREAN;
        case 950:
            return CHARCODE_TRADCHINESE;
        case 936:
            return CHARCODE_SIMPCHINESE;
        default:
            return CHARCODE_DEFAULT;
    }
}

void ClearArchive(ARCHIVE* archive) {
    std::memset(archive, 0, sizeof *archive);
}

int ReadArchiveBytes(std::int64_t archiveOffset, WINFILE* file, void* destination, std::size_t length,
                     const std::uint8_t* key) {
    // SeekWinFile takes a 32-bit offset, so larger offsets are refused; a negative offset skips
    // the seek and reads from the current position.
    if (archiveOffset > INT32_MAX) return -1;
    if (archiveOffset >= 0 && SeekWinFile(file, static_cast<std::int32_t>(archiveOffset), 0) != 0) return -1;
    // The position is taken after the seek, so the key phase matches the real archive offset even
    // for -1.
    const std::int32_t start = TellWinFile(file);
    const std::size_t got = length == 0 ? 0 : ReadWinFile(destination, 1, length, file);
    while (!IsWinFileIdle(file)) plat::SleepMilliseconds(1);
    if (got != length) return -1;
    // For 20 bytes read at offset 8, unscrambling starts with key[8].
    ScrambleArchiveBytes(length, destination, static_cast<std::uint64_t>(start), key);
    return 0;
}

int OpenArchiveInMemory(ARCHIVE* archive, void* image, std::size_t size, const char* keyString) {
    if (IsInUse(archive) || image == nullptr || size < kArchivePrefixBytes) return -1;
    auto* bytes = static_cast<std::uint8_t*>(image);
    std::uint8_t prefix[kArchivePrefixBytes];
    std::uint8_t key[kArchiveKeyBytes];
    // ChooseKey works on a copy, so the caller's image is untouched while the key is chosen.
    if (!ChooseKey(bytes, keyString, key, prefix)) return -1;
    const std::uint16_t version = LoadU16(prefix + 2);
    // The version and header size are checked before the image is unscrambled, so this rejection
    // leaves the caller's bytes unchanged.
    if (version > kArchiveMaxVersion || HeaderBytes(version) > size) return -1;

    ScrambleArchiveBytes(size, bytes, 0, key);
    ARCHIVEHEADER header;
    DecodeHeader(bytes, &header);
    if (!IsLayoutSound(header, size)) {
        // Scrambling again restores the caller's image, as the header promises.
        ScrambleArchiveBytes(size, bytes, 0, key);
        return -1;
    }
    std::memcpy(archive->key, key, sizeof key);
    TakeHeader(archive, header);
    archive->image = bytes;
    // Here the tables block points into the caller's image, so ReleaseArchive does not free it.
    archive->tables = bytes + header.tablesOffset;
    archive->imageSize = size;
    archive->inMemory = 1;
    archive->callersImage = 1;
    return 0;
}

int OpenArchiveWhole(ARCHIVE* archive, const char* path, const char* keyString, int async) {
    if (IsInUse(archive) || path == nullptr) return -1;
    WINFILE* file = OpenWinFile(path, 0, 1, async);
    if (file == nullptr) return -1;
    StorePath(archive, path);
    const std::size_t size = static_cast<std::size_t>(file->size);
    archive->image = static_cast<std::uint8_t*>(AllocTrackedMemoryZeroed(size + 1, __FILE__, __LINE__));
    // Header and tables are read and unscrambled through the file first; the whole image is read
    // and unscrambled later.
    if (archive->image == nullptr || ReadHeaderAndTables(archive, file, keyString) != 0) {
        if (archive->image != nullptr) FreeTrackedMemory(archive->image);
        CloseWinFile(file);
        ClearArchive(archive);
        return -1;
    }
    archive->inMemory = 1;
    archive->callersImage = 0;
    archive->imageSize = size;
    // The file is rewound and the whole read started; with async it may still be running, and the
    // image stays scrambled until PollArchiveLoad sees the file idle.
    SeekWinFile(file, 0, 0);
    ReadWinFile(archive->image, 1, size, file);
    archive->loadFile = file;
    archive->pendingLoad = 1;
    // Without async the read is awaited and the image unscrambled before the open returns.
    if (!async) CompleteArchiveLoad(archive);
    return 0;
}

int OpenArchiveOnDemand(ARCHIVE* archive, const char* path, const char* keyString) {
    if (IsInUse(archive) || path == nullptr) return -1;
    WINFILE* file = OpenWinFile(path, 0, 1, 0);
    if (file == nullptr) return -1;
    StorePath(archive, path);
    if (ReadHeaderAndTables(archive, file, keyString) != 0) {
        CloseWinFile(file);
        ClearArchive(archive);
        return -1;
    }
    // On-demand mode keeps the file open for later reads; the image stays null.
    archive->file = file;
    archive->inMemory = 0;
    return 0;
}

int PollArchiveLoad(ARCHIVE* archive) {
    // Archives opened in memory or on demand never have a pending load, so they always report
    // done.
    if (!archive->pendingLoad) return 1;
    if (!IsWinFileIdle(archive->loadFile)) return 0;
    CloseWinFile(archive->loadFile);
    archive->loadFile = nullptr;
    archive->pendingLoad = 0;
    // Only now is the whole image unscrambled, so the image must not be read before the load
    // completes; GetArchiveImage waits for it.
    ScrambleArchiveBytes(archive->imageSize, archive->image, 0, archive->key);
    return 1;
}

void CompleteArchiveLoad(ARCHIVE* archive) {
    while (!PollArchiveLoad(archive)) plat::YieldThread();
}

int ReleaseArchive(ARCHIVE* archive) {
    if (!IsInUse(archive)) return 0;
    // The load is finished first so that no read is still writing into an image about to be freed.
    CompleteArchiveLoad(archive);
    if (archive->file != nullptr) {
        CloseWinFile(archive->file);
        FreeTrackedMemory(archive->tables);
    } else if (archive->callersImage) {
        // The caller's image is scrambled back and left to the caller, not freed.
        ScrambleArchiveBytes(archive->imageSize, archive->image, 0, archive->key);
    } else {
        FreeTrackedMemory(archive->image);
        FreeTrackedMemory(archive->tables);
    }
    ClearArchive(archive);
    return 0;
}

int CloseArchive(ARCHIVE* archive) {
    return ReleaseArchive(archive);
}

std::uint8_t* GetArchiveImage(ARCHIVE* archive) {
    // On-demand archives have no image and return null without waiting.
    if (archive->image == nullptr) return nullptr;
    CompleteArchiveLoad(archive);
    return archive->image;
}

}  // namespace vorna
