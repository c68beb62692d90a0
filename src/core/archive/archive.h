// VNA archives: a directory tree of files packed into one scrambled file, read as if it were a folder.
// The reader opens an image in memory, the whole file read into memory, or the file kept open and read
// on demand. Every offset, count and size read from an archive is checked against the tables block or
// the archive's size before it is used.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/archive/archive_key.h"

namespace vorna {

struct WINFILE;
struct FINDRESULT;

inline constexpr std::uint16_t kArchiveMagic = 0x4E56;  // "VN"
inline constexpr std::uint16_t kArchiveMaxVersion = 4;
inline constexpr std::uint16_t kArchiveCodePageVersion = 4;
inline constexpr std::uint16_t kArchiveCompressionVersion = 2;
inline constexpr std::size_t kArchivePrefixBytes = 8;
inline constexpr std::size_t kArchiveHeaderBytesV3 = 24;
inline constexpr std::size_t kArchiveHeaderBytesV4 = 28;
inline constexpr std::size_t kArchiveFileBytesV1 = 40;
inline constexpr std::size_t kArchiveFileBytesV2 = 44;
inline constexpr std::size_t kArchiveDirBytes = 16;
inline constexpr std::uint32_t kArchiveNoParent = 0xFFFFFFFFu;
inline constexpr std::uint32_t kArchiveNotCompressed = 0xFFFFFFFFu;
inline constexpr std::uint32_t kArchiveDirectoryAttribute = 0x10;
inline constexpr std::size_t kArchivePathBytes = 1024;
inline constexpr std::size_t kArchiveNameKeyBytes = 1024;
inline constexpr std::size_t kArchiveSearchPatternBytes = 260;

struct ARCHIVEHEADER {
    std::uint16_t magic;
    std::uint16_t version;
    std::uint32_t tablesSize;
    std::uint32_t dataOffset;
    std::uint32_t tablesOffset;
    std::uint32_t fileTableOffset;
    std::uint32_t dirTableOffset;
    std::uint32_t codePage;  // 0 below version 4
};

// One entry of the file table, decoded.
struct ARCHIVEFILE {
    std::uint32_t nameOffset;
    std::uint32_t attributes;
    std::uint64_t creationTime;
    std::uint64_t lastAccessTime;
    std::uint64_t lastWriteTime;
    std::uint32_t dataOffset;  // a directory: the offset of its ARCHIVEDIR in the directory table
    std::uint32_t dataSize;
    std::uint32_t compressedSize;  // kArchiveNotCompressed when stored as is (and always below version 2)
};

// One entry of the directory table, decoded; entryCount is cut to the entries the file table holds.
struct ARCHIVEDIR {
    std::uint32_t reserved;
    std::uint32_t parentOffset;
    std::uint32_t entryCount;
    std::uint32_t firstFileOffset;
};

struct ARCHIVE {
    ARCHIVEHEADER header;
    std::int32_t charCodeType;
    WINFILE* file;            // on-demand mode
    std::uint8_t* image;      // memory modes
    std::uint8_t* tables;     // the tables block: an own allocation, or inside the caller's image
    std::uint32_t fileTable;  // offsets of the tables inside the tables block; the name table is at 0
    std::uint32_t dirTable;
    std::uint32_t nameTable;
    std::uint32_t currentDir;  // offset of the current ARCHIVEDIR in the directory table
    char path[kArchivePathBytes];
    std::uint8_t key[kArchiveKeyBytes];
    std::int32_t inMemory;
    std::int32_t callersImage;
    std::uint64_t imageSize;
    std::int32_t pendingLoad;
    WINFILE* loadFile;
};

// The search form of one path component: upper-cased, zero-padded to whole 4-byte units.
struct ARCHIVENAMEKEY {
    std::uint8_t name[kArchiveNameKeyBytes];
    std::uint16_t checksum;
    std::uint16_t units;  // 0: the component does not fit and matches nothing
};

struct ARCHIVESEARCH {
    ARCHIVE* archive;
    char pattern[kArchiveSearchPatternBytes];
    std::uint32_t dir;
    std::int32_t position;
};

// The character-code type of an archive's names: from the code page of a version-4 header, else the
// default type.
int ArchiveCharCodeType(std::uint16_t version, std::uint32_t codePage);

// ---- Opening and releasing ----
void ClearArchive(ARCHIVE* archive);
// The image is unscrambled in place while open and scrambled back by ReleaseArchive, or at once when
// the open fails, so the caller's memory ends as it was given.
int OpenArchiveInMemory(ARCHIVE* archive, void* image, std::size_t size, const char* keyString);
int OpenArchiveWhole(ARCHIVE* archive, const char* path, const char* keyString, int async);
int OpenArchiveOnDemand(ARCHIVE* archive, const char* path, const char* keyString);
// 1 when no whole-file read is pending or it has just completed, 0 while it is still reading.
int PollArchiveLoad(ARCHIVE* archive);
void CompleteArchiveLoad(ARCHIVE* archive);
int ReleaseArchive(ARCHIVE* archive);
int CloseArchive(ARCHIVE* archive);
std::uint8_t* GetArchiveImage(ARCHIVE* archive);
// Reads length bytes at archiveOffset (-1: the file's position) and unscrambles them; 0, or -1 when
// fewer bytes came.
int ReadArchiveBytes(std::int64_t archiveOffset, WINFILE* file, void* destination, std::size_t length,
                     const std::uint8_t* key);

// ---- Tables ----
int ReadArchiveDir(const ARCHIVE* archive, std::uint32_t dirOffset, ARCHIVEDIR* dir);
int ReadArchiveEntry(const ARCHIVE* archive, const ARCHIVEDIR* dir, std::uint32_t index, ARCHIVEFILE* entry);
// Copies an entry's name (stored case, or upper case) cut to outBytes - 1 bytes; 0 or -1.
// The name record at nameOffset: its length in 4-byte units, checksum, upper-case and stored-case forms
// (each units * 4 bytes, zero-padded); -1 when it does not lie inside the tables block.
int ReadArchiveName(const ARCHIVE* archive, std::uint32_t nameOffset, std::uint16_t* units,
                    std::uint16_t* checksum, const std::uint8_t** upper, const std::uint8_t** stored);
int CopyArchiveEntryName(const ARCHIVE* archive, const ARCHIVEFILE* entry, bool storedCase, char* out,
                         std::size_t outBytes);
bool IsArchiveDirectory(const ARCHIVEFILE* entry);
bool IsArchiveFileCompressed(const ARCHIVE* archive, const ARCHIVEFILE* entry);

// ---- Navigation and lookup ----
int MakeArchiveNameKey(const char* component, ARCHIVENAMEKEY* key, const ARCHIVE* archive, int* lengthOut);
int EnterArchiveDir(ARCHIVE* archive, const ARCHIVENAMEKEY* key);
int ChangeArchiveDir(ARCHIVE* archive, const char* path, int restoreOnFailure, ARCHIVENAMEKEY* keyOut);
// Fills entry with the file the path names; -1 when it does not exist or names a directory. The
// current directory is left as it was.
int FindArchiveFile(const char* path, ARCHIVE* archive, ARCHIVEFILE* entry);
// The absolute offset of the file's data in the archive and its size; -1 when not found.
int LocateArchiveFile(ARCHIVE* archive, const char* path, std::uint64_t* offset, std::uint32_t* size);

// ---- Searches ----
// nameOut and dirOut hold kArchivePathBytes; -1 when the path does not fit.
int SplitSearchPattern(const char* path, const ARCHIVE* archive, char* nameOut, char* dirOut);
int MatchWildcard(const char* name, const char* pattern, const ARCHIVE* archive);
ARCHIVESEARCH* BeginArchiveSearch(ARCHIVE* archive, const char* pattern, FINDRESULT* result);
// From the search's position, the next listed name that matches: the position becomes its index
// (the caller steps past it) and 0 is returned; -1 when none is left.
int NextArchiveMatch(ARCHIVESEARCH* search, FINDRESULT* result);
void EndArchiveSearch(ARCHIVESEARCH* search);

}  // namespace vorna
