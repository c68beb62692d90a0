/*
 * Reads a file stored inside an archive, either from the archive's in-memory image or through a
 * WINFILE that the stream opens on the archive file. A compressed entry is read whole at open,
 * unscrambled with the archive key and LZ-decoded into a buffer that later reads copy from; a
 * stored entry is read and unscrambled per read. In async mode a file read returns before its data
 * arrives. The unscramble or decode is recorded in pendingWork and done by FinishArchivedRead once
 * the WINFILE is idle. Every other operation first waits for that through WaitForWork.
 */
#include "core/file/archived_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/archive/lz.h"
#include "core/file/win_file.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "platform/os/thread.h"

namespace vorna {

namespace {

// Summed in 64 bits so the offset cannot wrap before the bounds check made at open.
std::uint64_t DataStart(const ARCHIVESTREAM* stream) {
    return std::uint64_t{stream->archive->header.dataOffset} + stream->entry.dataOffset;
}

// The bytes the entry takes in the archive: its coded size when compressed, else its data size.
std::uint32_t StoredBytes(const ARCHIVESTREAM* stream) {
    return IsArchiveFileCompressed(stream->archive, &stream->entry) ? stream->entry.compressedSize
                                                                    : stream->entry.dataSize;
}

// Polls every millisecond until the deferred work is done.
void WaitForWork(ARCHIVESTREAM* stream) {
    while (!FinishArchivedRead(stream)) plat::SleepMilliseconds(1);
}

// Nulling the pointers lets CloseArchivedFile run after a failed decode without freeing twice.
void FreeBuffers(ARCHIVESTREAM* stream) {
    if (stream->decoded != nullptr) FreeTrackedMemory(stream->decoded);
    if (stream->raw != nullptr) FreeTrackedMemory(stream->raw);
    stream->decoded = nullptr;
    stream->raw = nullptr;
}

// Decodes coded bytes into a buffer of the file's size. The block's header must claim that size, and a
// size its coded bytes could produce, before the buffer is allocated; a block that fails marks the
// stream broken.
int Decode(ARCHIVESTREAM* stream, const std::uint8_t* coded) {
    const std::uint32_t stored = StoredBytes(stream);
    const std::uint32_t size = stream->entry.dataSize;
    // The first call, with no output, only reports the size the block claims; it must equal the
    // entry's size and be reachable from the stored bytes.
    if (DecodeLzBlock(coded, stored, nullptr, 0) == size && size <= MaxLzDecodedBytes(stored)) {
        stream->decoded =
            static_cast<std::uint8_t*>(AllocTrackedMemory(std::size_t{size} + 1, __FILE__, __LINE__));
        if (stream->decoded == nullptr) {
            stream->broken = 1;
            return -1;
        }
        if (DecodeLzBlock(coded, stored, stream->decoded, size) == size) return 0;
    }
    stream->broken = 1;
    WriteLogText("圧縮されたファイルのデータが壊れています\n");
    return -1;
}

// Unscrambles the raw buffer in place, keyed by its offset in the archive, then frees it whether
// or not the decode succeeded.
int DecodeRaw(ARCHIVESTREAM* stream) {
    ScrambleArchiveBytes(StoredBytes(stream), stream->raw, DataStart(stream), stream->archive->key);
    const int result = Decode(stream, stream->raw);
    FreeTrackedMemory(stream->raw);
    stream->raw = nullptr;
    return result;
}

int OpenCompressed(ARCHIVESTREAM* stream) {
    ARCHIVE* archive = stream->archive;
    const std::uint32_t stored = StoredBytes(stream);
    // The image is decoded directly, with no raw copy.
    if (archive->inMemory) return Decode(stream, archive->image + DataStart(stream));

    stream->raw = static_cast<std::uint8_t*>(AllocTrackedMemory(std::size_t{stored} + 1, __FILE__, __LINE__));
    if (stream->raw == nullptr) return -1;
    if (SeekWinFile(stream->file, static_cast<std::int32_t>(DataStart(stream)), 0) != 0) return -1;
    const std::size_t got = ReadWinFile(stream->raw, 1, stored, stream->file);
    // In async mode the bytes have not arrived yet, so the count read is not checked and the
    // decode is left to FinishArchivedRead.
    if (stream->async) {
        stream->pendingWork = ARCHIVED_WORK_DECODE;
        return 0;
    }
    // On failure the raw buffer is left for CloseArchivedFile, which OpenArchivedFile calls, to
    // free.
    if (got != stored) return -1;
    return DecodeRaw(stream);
}

}  // namespace

int OpenArchivedFile(ARCHIVESTREAM* stream, ARCHIVE* archive, const char* innerPath, int async) {
    // Zeroing first gives CloseArchivedFile null pointers to skip on any later failure.
    std::memset(stream, 0, sizeof *stream);
    CompleteArchiveLoad(archive);
    stream->archive = archive;
    if (FindArchiveFile(innerPath, archive, &stream->entry) != 0) return -1;
    const std::uint64_t start = DataStart(stream);
    const std::uint64_t stored = StoredBytes(stream);
    // Compared as stored > size - start to avoid overflow: start 100, imageSize 150, stored 60
    // gives 60 > 50, refused. The size cap keeps every position within int32.
    if (start > archive->imageSize || stored > archive->imageSize - start ||
        stream->entry.dataSize > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        return -1;
    }
    stream->async = async != 0;
    if (!archive->inMemory) {
        // Each stream has its own WINFILE, so seeks on one stream do not move another.
        stream->file = OpenWinFile(archive->path, 0, 1, stream->async);
        if (stream->file == nullptr) return -1;
    }
    if (IsArchiveFileCompressed(archive, &stream->entry) && OpenCompressed(stream) != 0) {
        CloseArchivedFile(stream);
        return -1;
    }
    return 0;
}

// A synchronous stream never has deferred work and always reports 1.
int FinishArchivedRead(ARCHIVESTREAM* stream) {
    if (!stream->async || stream->pendingWork == ARCHIVED_WORK_NONE) return 1;
    if (!IsWinFileIdle(stream->file)) return 0;
    if (stream->pendingWork == ARCHIVED_WORK_DECODE) {
        // The result is not needed here: a failed decode sets broken, which reads check.
        DecodeRaw(stream);
    } else {
        ScrambleArchiveBytes(static_cast<std::size_t>(stream->pendingLength), stream->pendingDestination,
                             static_cast<std::uint64_t>(stream->pendingOffset), stream->archive->key);
    }
    stream->pendingWork = ARCHIVED_WORK_NONE;
    return 1;
}

std::size_t ReadArchivedFile(ARCHIVESTREAM* stream, void* buffer, std::size_t bytes) {
    WaitForWork(stream);
    if (stream->atEnd || stream->broken) return 0;
    const auto size = static_cast<std::int32_t>(stream->entry.dataSize);
    if (stream->position >= size) {
        stream->atEnd = 1;
        return 0;
    }
    // Clamped to what is left: size 1000, position 900 and 256 bytes asked give n = 100.
    const std::size_t n = std::min(bytes, static_cast<std::size_t>(size - stream->position));
    if (stream->decoded != nullptr) {
        std::memcpy(buffer, stream->decoded + stream->position, n);
    } else if (stream->archive->inMemory) {
        std::memcpy(buffer, stream->archive->image + DataStart(stream) + stream->position, n);
    } else {
        const std::uint64_t offset = DataStart(stream) + static_cast<std::uint64_t>(stream->position);
        // The position moves and n is returned before the bytes arrive; the buffer must stay valid
        // until FinishArchivedRead unscrambles it.
        if (stream->async) {
            if (SeekWinFile(stream->file, static_cast<std::int32_t>(offset), 0) != 0) return 0;
            ReadWinFile(buffer, 1, n, stream->file);
            stream->pendingWork = ARCHIVED_WORK_UNSCRAMBLE;
            stream->pendingOffset = static_cast<std::int64_t>(offset);
            stream->pendingDestination = static_cast<std::uint8_t*>(buffer);
            stream->pendingLength = static_cast<std::int32_t>(n);
        } else if (ReadArchiveBytes(static_cast<std::int64_t>(offset), stream->file, buffer, n,
                                    stream->archive->key) != 0) {
            return 0;
        }
    }
    stream->position += static_cast<std::int32_t>(n);
    stream->atEnd = 0;
    return n;
}

// Origin 0 counts from the start, 1 from the position, 2 from the end. The target is clamped in 64
// bits: size 100, origin 2, offset 10 gives 110, stored as 100. Seeking clears atEnd.
int SeekArchivedFile(ARCHIVESTREAM* stream, std::int32_t offset, int origin) {
    WaitForWork(stream);
    std::int64_t target = offset;
    if (origin == 1) {
        target += stream->position;
    } else if (origin == 2) {
        target += stream->entry.dataSize;
    }
    stream->position = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, stream->entry.dataSize));
    stream->atEnd = 0;
    return 0;
}

std::int32_t TellArchivedFile(ARCHIVESTREAM* stream) {
    WaitForWork(stream);
    return stream->position;
}

int IsArchivedFileAtEnd(ARCHIVESTREAM* stream) {
    WaitForWork(stream);
    return stream->atEnd ? -1 : 0;
}

int CloseArchivedFile(ARCHIVESTREAM* stream) {
    // Waiting first keeps a read in flight from writing into the raw buffer after it is freed.
    WaitForWork(stream);
    FreeBuffers(stream);
    if (stream->file != nullptr) CloseWinFile(stream->file);
    std::memset(stream, 0, sizeof *stream);
    return 0;
}

}  // namespace vorna
