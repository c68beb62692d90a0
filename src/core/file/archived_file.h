// ARCHIVESTREAM: one open file inside an archive. Compressed files are decoded whole at open; stored
// files are read straight from the archive (its image, or a WINFILE of the stream's own on it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/archive/archive.h"

namespace vorna {

struct WINFILE;

enum ARCHIVEDWORK : std::int32_t {
    ARCHIVED_WORK_NONE = 0,
    ARCHIVED_WORK_DECODE = 1,      // unscramble and decode the raw buffer
    ARCHIVED_WORK_UNSCRAMBLE = 2,  // unscramble the bytes of the last read
};

struct ARCHIVESTREAM {
    ARCHIVE* archive;
    ARCHIVEFILE entry;
    std::uint8_t* decoded;
    std::uint8_t* raw;
    WINFILE* file;
    std::int32_t atEnd;
    std::int32_t position;
    std::int32_t async;
    std::int32_t pendingWork;
    std::int64_t pendingOffset;
    std::uint8_t* pendingDestination;
    std::int32_t pendingLength;
    std::int32_t broken;  // the coded data did not decode: nothing can be read
};

// 0, or -1 when the file is not in the archive, its data does not lie inside the archive or does not
// decode, or memory or the archive file cannot be had.
int OpenArchivedFile(ARCHIVESTREAM* stream, ARCHIVE* archive, const char* innerPath, int async);
// 1 when no deferred work is left (finishing it when its read has completed), 0 while still reading.
int FinishArchivedRead(ARCHIVESTREAM* stream);
// Bytes read.
std::size_t ReadArchivedFile(ARCHIVESTREAM* stream, void* buffer, std::size_t bytes);
// Clamped to 0..size.
int SeekArchivedFile(ARCHIVESTREAM* stream, std::int32_t offset, int origin);
std::int32_t TellArchivedFile(ARCHIVESTREAM* stream);
int IsArchivedFileAtEnd(ARCHIVESTREAM* stream);
int CloseArchivedFile(ARCHIVESTREAM* stream);

}  // namespace vorna
