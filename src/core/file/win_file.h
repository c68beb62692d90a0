// WINFILE: the engine's reader of one disk file, either direct (positioned reads on the caller's thread)
// or through a reader thread of its own with an optional read-ahead cache.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/file/full_path.h"
#include "platform/os/event.h"
#include "platform/os/thread.h"

namespace vorna {

inline constexpr std::int32_t kReadAheadCacheBytes = 131072;
// Direct reads smaller than this are served from a buffer of this size, so that reading a file in small
// pieces (a line at a time) does not cost a system call per piece.
inline constexpr std::int32_t kDirectBufferBytes = 32768;

enum WINFILECOMMAND : std::int32_t {
    WINFILE_OPEN = 0,
    WINFILE_CLOSE_FILE = 1,
    WINFILE_READ = 2,
    WINFILE_SEEK = 3,
    WINFILE_EXIT = 4,
};

// Shared with the reader thread, which touches it only between a request and its done signal (the cache
// also while idle).
struct WINFILEREADER {
    plat::Thread thread;
    int file = -1;
    plat::Event request{plat::Event::Reset::Manual, false};
    plat::Event done{plat::Event::Reset::Manual, true};
    std::int32_t command = WINFILE_OPEN;
    std::atomic<std::int32_t> exited{0};
    std::int32_t openFailed = 0;
    char path[kHostPathBytes] = {};
    std::uint8_t* readDestination = nullptr;
    std::int32_t readPosition = 0;
    std::int32_t readBytes = 0;
    std::int32_t bytesRead = 0;
    std::int32_t seekPosition = 0;
    std::uint8_t* cache = nullptr;
    std::int32_t cacheStart = 0;
    std::int32_t cached = 0;
};

struct WINFILE {
    int file = -1;  // direct mode only
    std::int32_t threaded = 0;
    std::int32_t readAhead = 0;
    std::int32_t async = 0;
    std::int32_t atEnd = 0;
    std::int32_t position = 0;
    std::int32_t size = 0;
    WINFILEREADER reader;
    // Direct mode: the bytes last read ahead of small reads (allocated at the first one).
    std::uint8_t* buffer = nullptr;
    std::int32_t bufferStart = 0;
    std::int32_t buffered = 0;
};

// Returns the open file, or null. Files of 2 GB or more are refused: positions are 32-bit.
WINFILE* OpenWinFile(const char* path, int readAhead, int reserved, int async);
// 0, or -1 when the direct descriptor could not be closed; the record is freed either way.
int CloseWinFile(WINFILE* file);
std::int32_t TellWinFile(WINFILE* file);
// Origins 0 start, 1 current, 2 end, any other the start of the file. A target before the start or past
// 2 GB is refused with -1 and the position stays.
int SeekWinFile(WINFILE* file, std::int32_t offset, int origin);
// Whole elements read; the position advances by the bytes read. An asynchronous file returns the
// elements asked before the data has arrived: wait with IsWinFileIdle before using it.
std::size_t ReadWinFile(void* buffer, std::size_t elementSize, std::size_t count, WINFILE* file);
int IsWinFileAtEnd(WINFILE* file);
int IsWinFileIdle(WINFILE* file);

}  // namespace vorna
