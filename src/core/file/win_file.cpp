// Disk files read by position: the engine's own position is passed to every read, so no read can leave
// it out of step with the system's.
#include "core/file/win_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "platform/os/file.h"

namespace vorna {

namespace {

// How long the reader thread waits for a request before filling more of its read-ahead cache; each
// time-out with no request adds one chunk.
constexpr std::uint32_t kReadAheadStepMs = 100;
// Positions and sizes are int32_t in WINFILE, so INT32_MAX bytes is the limit that AddressableSize
// and SeekWinFile enforce.
constexpr std::int64_t kMaxFileBytes = std::numeric_limits<std::int32_t>::max();

// Placement new over zeroed tracked memory, so the member initializers (descriptor -1, the events'
// start states) apply; DeleteWinFile is the matching teardown.
WINFILE* NewWinFile() {
    void* memory = AllocTrackedMemoryZeroed(sizeof(WINFILE), __FILE__, __LINE__);
    return memory == nullptr ? nullptr : new (memory) WINFILE;
}

// The cache and direct buffer are raw tracked blocks the destructor does not free, so they go
// first; this also runs on failed opens, where either may still be null.
void DeleteWinFile(WINFILE* file) {
    if (file->reader.cache != nullptr) FreeTrackedMemory(file->reader.cache);
    if (file->buffer != nullptr) FreeTrackedMemory(file->buffer);
    file->~WINFILE();
    FreeTrackedMemory(file);
}

// The size of the file behind an open descriptor, or -1 when it is unknown or too large to address.
std::int64_t AddressableSize(int descriptor) {
    // A negative size from GetFileSize passes through unchanged, and callers treat any negative
    // result as failure.
    const std::int64_t size = plat::GetFileSize(descriptor);
    if (size > kMaxFileBytes) {
        WriteLogText("ファイルのサイズが大きすぎます\n");
        return -1;
    }
    return size;
}

// Errors and end of file (zero or negative results) become 0 bytes, so callers only ever add
// counts.
std::size_t ReadAt(int descriptor, void* destination, std::size_t bytes, std::int64_t position) {
    const std::int64_t got = plat::ReadFileAt(descriptor, destination, bytes, position);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// Copies what the direct buffer holds at position; returns the bytes copied.
std::size_t CopyFromBuffer(WINFILE* file, std::uint8_t* out, std::size_t bytes, std::int64_t position) {
    // Copies nothing outside bufferStart..bufferStart+buffered; e.g. bufferStart 1000, buffered
    // 32768: position 1000 may copy up to 32768 bytes, position 33768 copies none.
    if (position < file->bufferStart || position >= std::int64_t{file->bufferStart} + file->buffered)
        return 0;
    const auto offset = static_cast<std::size_t>(position - file->bufferStart);
    const std::size_t n = std::min(bytes, static_cast<std::size_t>(file->buffered) - offset);
    std::memcpy(out, file->buffer + offset, n);
    return n;
}

// Reads at the file's position on the caller's thread. Large reads go straight to the destination; small
// ones through the direct buffer, refilled at the position they need.
std::size_t ReadDirect(WINFILE* file, void* destination, std::size_t bytes) {
    auto* out = static_cast<std::uint8_t*>(destination);
    // First takes whatever the buffer already holds at the file position; position then points
    // just past those bytes.
    std::size_t done = CopyFromBuffer(file, out, bytes, file->position);
    const std::int64_t position = std::int64_t{file->position} + static_cast<std::int64_t>(done);
    const std::size_t left = bytes - done;
    if (left == 0) return done;
    // A remainder of kDirectBufferBytes or more goes straight into the caller's memory in one read
    // and leaves the buffer untouched.
    if (left >= static_cast<std::size_t>(kDirectBufferBytes))
        return done + ReadAt(file->file, out + done, left, position);
    // The buffer is made on the first small read; if that allocation fails the read simply goes
    // unbuffered.
    if (file->buffer == nullptr) {
        file->buffer = static_cast<std::uint8_t*>(AllocTrackedMemory(kDirectBufferBytes, __FILE__, __LINE__));
        if (file->buffer == nullptr) return done + ReadAt(file->file, out + done, left, position);
    }
    // The refill starts exactly at the needed position, so the copy below takes the bytes from
    // offset 0; at end of file buffered is 0 and nothing more is copied. E.g. position 5000, left
    // 100: the buffer covers 5000..37767 and 100 bytes are copied.
    file->bufferStart = static_cast<std::int32_t>(position);
    file->buffered =
        static_cast<std::int32_t>(ReadAt(file->file, file->buffer, kDirectBufferBytes, position));
    return done + CopyFromBuffer(file, out + done, left, position);
}

// ---- The reader thread ----

void ReadAhead(WINFILEREADER& reader) {
    // Fills the free tail of the cache from the offset just past what it holds (cacheStart +
    // cached); does nothing before the file is open or once the cache is full.
    if (reader.file < 0 || reader.cached >= kReadAheadCacheBytes) return;
    const std::int64_t got = plat::ReadFileAt(reader.file, reader.cache + reader.cached,
                                              static_cast<std::size_t>(kReadAheadCacheBytes - reader.cached),
                                              static_cast<std::int64_t>(reader.cacheStart) + reader.cached);
    if (got > 0) reader.cached += static_cast<std::int32_t>(got);
}

// True when a request came; with a cache, idle time-outs fill it instead.
bool WaitForRequest(WINFILEREADER& reader) {
    // Without a cache the thread blocks until a request; with one it wakes every kReadAheadStepMs,
    // and false sends the loop round again.
    if (reader.cache == nullptr) return reader.request.Wait(plat::kWaitForever);
    if (reader.request.Wait(kReadAheadStepMs)) return true;
    ReadAhead(reader);
    return false;
}

void ServeRead(WINFILEREADER& reader) {
    // The cache is used only when it starts at the requested position; served bytes are shifted
    // off its front so cacheStart stays the offset of cache byte 0. E.g. cacheStart 0, cached
    // 131072, 100 bytes read at 0: cacheStart 100, cached 130972.
    std::uint8_t* destination = reader.readDestination;
    std::int32_t position = reader.readPosition;
    std::int32_t left = reader.readBytes;
    if (reader.cache != nullptr && reader.cacheStart == position && reader.cached > 0) {
        const std::int32_t n = std::min(reader.cached, left);
        std::memcpy(destination, reader.cache, static_cast<std::size_t>(n));
        destination += n;
        position += n;
        left -= n;
        reader.cacheStart += n;
        reader.cached -= n;
        std::memmove(reader.cache, reader.cache + n, static_cast<std::size_t>(reader.cached));
    }
    // The rest comes from disk, and the cache restarts just after it so idle read-ahead continues
    // where the next read should begin.
    if (left > 0) {
        const std::int64_t got =
            plat::ReadFileAt(reader.file, destination, static_cast<std::size_t>(left), position);
        const std::int32_t read = got > 0 ? static_cast<std::int32_t>(got) : 0;
        left -= read;
        if (reader.cache != nullptr) {
            reader.cacheStart = position + read;
            reader.cached = 0;
        }
    }
    // Asked minus still missing, so bytes from the cache and from disk are both counted.
    reader.bytesRead = reader.readBytes - left;
}

void CloseReaderFile(WINFILEREADER& reader) {
    if (reader.file >= 0) plat::CloseFile(reader.file);
    reader.file = -1;
}

// Handles one command per request; done is cleared while it works and set after, which is what the
// owner waits on. A failed open or any command not listed (WINFILE_EXIT) ends the loop, and exited
// is set last.
void RunFileReader(void* param) {
    WINFILEREADER& reader = *static_cast<WINFILEREADER*>(param);
    bool running = true;
    while (running) {
        if (!WaitForRequest(reader)) continue;
        // request is manual-reset, so it must be cleared here or the next Wait would return at
        // once for the same command.
        reader.request.Clear();
        reader.done.Clear();
        switch (reader.command) {
            case WINFILE_OPEN:
                // On failure openFailed is set and the loop stops; OpenThreaded reads the flag
                // after done is set.
                reader.file = plat::OpenFileForReading(reader.path);
                if (reader.file < 0) {
                    reader.openFailed = 1;
                    running = false;
                }
                break;
            case WINFILE_CLOSE_FILE:
                CloseReaderFile(reader);
                break;
            case WINFILE_READ:
                ServeRead(reader);
                break;
            // Seek only repositions the cache; the owner keeps the position itself and passes it
            // with every read.
            case WINFILE_SEEK:
                if (reader.cache != nullptr) {
                    reader.cacheStart = reader.seekPosition;
                    reader.cached = 0;
                }
                break;
            default:
                CloseReaderFile(reader);
                running = false;
                break;
        }
        reader.done.Set();
    }
    reader.exited.store(1);
}

// ---- The owner's side ----

void PostCommand(WINFILEREADER& reader, WINFILECOMMAND command) {
    // Waits for the previous command to finish so the shared fields are written only while the
    // thread is idle; done is cleared before request is set so a following wait sees this
    // command's end, not the last one's.
    reader.done.Wait(plat::kWaitForever);
    reader.command = command;
    reader.done.Clear();
    reader.request.Set();
}

// The same handshake as PostCommand, with the read's fields filled in before the request is
// raised.
void PostReadCommand(WINFILEREADER& reader, void* destination, std::int32_t position, std::int32_t bytes) {
    reader.done.Wait(plat::kWaitForever);
    reader.readDestination = static_cast<std::uint8_t*>(destination);
    reader.readPosition = position;
    reader.readBytes = bytes;
    reader.bytesRead = 0;
    reader.command = WINFILE_READ;
    reader.done.Clear();
    reader.request.Set();
}

// Direct mode keeps this descriptor open for the file's whole life; on failure it is closed and
// the record freed.
WINFILE* OpenDirect(WINFILE* file, const char* hostPath) {
    file->file = plat::OpenFileForReading(hostPath);
    const std::int64_t size = file->file < 0 ? -1 : AddressableSize(file->file);
    if (size < 0) {
        if (file->file >= 0) plat::CloseFile(file->file);
        DeleteWinFile(file);
        return nullptr;
    }
    file->size = static_cast<std::int32_t>(size);
    return file;
}

WINFILE* OpenThreaded(WINFILE* file, const char* hostPath) {
    // The file is opened here only to learn its size and closed again; the reader thread opens its
    // own descriptor by path.
    const int probe = plat::OpenFileForReading(hostPath);
    const std::int64_t size = probe < 0 ? -1 : AddressableSize(probe);
    if (probe >= 0) plat::CloseFile(probe);
    if (size < 0) {
        DeleteWinFile(file);
        return nullptr;
    }
    file->size = static_cast<std::int32_t>(size);

    WINFILEREADER& reader = file->reader;
    if (file->readAhead) {
        reader.cache =
            static_cast<std::uint8_t*>(AllocTrackedMemory(kReadAheadCacheBytes, __FILE__, __LINE__));
        if (reader.cache == nullptr) {
            DeleteWinFile(file);
            WriteLogText("ファイル読み込みキャッシュ用メモリの確保に失敗しました\n");
            return nullptr;
        }
    }
    std::strcpy(reader.path, hostPath);
    if (!reader.thread.Start(RunFileReader, &reader)) {
        DeleteWinFile(file);
        WriteLogText("ファイルアクセス専用スレッドの作成に失敗しました\n");
        return nullptr;
    }
    // The reader thread runs at the lowest priority.
    reader.thread.SetPriority(plat::ThreadPriority::Lowest);

    // Waits for the thread to finish the open; done is set whether it worked or not.
    PostCommand(reader, WINFILE_OPEN);
    reader.done.Wait(plat::kWaitForever);
    // After a failed open the thread has already left its loop, so Join returns.
    if (reader.openFailed) {
        reader.thread.Join();
        DeleteWinFile(file);
        WriteLogText("ファイルのオープンに失敗しました\n");
        return nullptr;
    }
    return file;
}

}  // namespace

// readAhead or async selects the reader thread, otherwise direct reads; the third argument is
// ignored. A path that cannot be converted returns null before anything is allocated.
WINFILE* OpenWinFile(const char* path, int readAhead, int /*reserved*/, int async) {
    char hostPath[kHostPathBytes];
    if (path == nullptr || !ToHostPath(path, hostPath, sizeof hostPath)) return nullptr;
    WINFILE* file = NewWinFile();
    if (file == nullptr) return nullptr;
    file->readAhead = readAhead != 0;
    file->async = async != 0;
    file->threaded = file->readAhead || file->async;
    return file->threaded ? OpenThreaded(file, hostPath) : OpenDirect(file, hostPath);
}

// EXIT makes the thread close its descriptor and stop; the record is freed only after Join, since
// the thread uses reader memory until then.
int CloseWinFile(WINFILE* file) {
    if (file == nullptr) return -1;
    int result = 0;
    if (file->threaded) {
        PostCommand(file->reader, WINFILE_EXIT);
        file->reader.done.Wait(plat::kWaitForever);
        file->reader.thread.Join();
    } else if (file->file >= 0) {
        result = plat::CloseFile(file->file);
    }
    DeleteWinFile(file);
    return result;
}

std::int32_t TellWinFile(WINFILE* file) {
    return file == nullptr ? -1 : file->position;
}

int SeekWinFile(WINFILE* file, std::int32_t offset, int origin) {
    if (file == nullptr) return -1;
    std::int64_t target = offset;
    // E.g. position 100, offset -30, origin 1 gives 70; size 500, offset -500, origin 2 gives 0;
    // origin 5 gives 0 whatever the offset.
    if (origin == 1) {
        target += file->position;
    } else if (origin == 2) {
        target += file->size;
    } else if (origin != 0) {
        target = 0;
    }
    if (target < 0 || target > kMaxFileBytes) return -1;
    // done is awaited before seekPosition is written because the thread may still be serving an
    // earlier asynchronous read that moves the cache.
    if (file->threaded) {
        file->reader.done.Wait(plat::kWaitForever);
        file->reader.seekPosition = static_cast<std::int32_t>(target);
        PostCommand(file->reader, WINFILE_SEEK);
    }
    file->position = static_cast<std::int32_t>(target);
    // A successful seek clears the end flag even when the target is the size.
    file->atEnd = 0;
    return 0;
}

std::size_t ReadWinFile(void* buffer, std::size_t elementSize, std::size_t count, WINFILE* file) {
    if (file == nullptr || elementSize == 0) return 0;
    // The request is clamped to whole elements that fit before the end; e.g. size 10, position 3,
    // elementSize 4, count 5: left 7, 1 element, 4 bytes. Less than one element left, or count 0,
    // sets atEnd.
    const std::size_t left =
        file->position < file->size ? static_cast<std::size_t>(file->size - file->position) : 0;
    if (left < elementSize || count == 0) {
        file->atEnd = 1;
        return 0;
    }
    const std::size_t elements = std::min(count, left / elementSize);
    const std::size_t bytes = elements * elementSize;

    std::size_t bytesRead;
    if (!file->threaded) {
        bytesRead = ReadDirect(file, buffer, bytes);
    } else {
        PostReadCommand(file->reader, buffer, file->position, static_cast<std::int32_t>(bytes));
        // The position advances by the full request at once, so a following read is queued at the
        // offset after it.
        if (file->async) {
            bytesRead = bytes;
        } else {
            file->reader.done.Wait(plat::kWaitForever);
            bytesRead = static_cast<std::size_t>(file->reader.bytesRead);
        }
    }
    file->position += static_cast<std::int32_t>(bytesRead);
    return bytesRead / elementSize;
}

int IsWinFileAtEnd(WINFILE* file) {
    return (file != nullptr && file->atEnd) ? -1 : 0;
}

int IsWinFileIdle(WINFILE* file) {
    if (file == nullptr || !file->threaded) return 1;
    // Wait(0) only polls: 1 when no command is in flight.
    return file->reader.done.Wait(0) ? 1 : 0;
}

}  // namespace vorna
