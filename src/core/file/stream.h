// The uniform reader the loaders use: six stream operations over files or over blocks of memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna {

// An opaque stream value returned by the file-system open operation; 0 means no stream. Pointer-sized,
// since memory streams and archive entries are addressed through it.
using STREAMVALUE = std::uintptr_t;

// tell, seek, read, end-of-file test, idle test, close; every slot takes the stream value back.
struct STREAMOPS {
    std::int32_t (*tell)(STREAMVALUE stream);
    int (*seek)(STREAMVALUE stream, std::int32_t offset, int origin);
    // Returns the number of whole elements read.
    std::size_t (*read)(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream);
    int (*atEnd)(STREAMVALUE stream);
    int (*idle)(STREAMVALUE stream);
    int (*close)(STREAMVALUE stream);
};

// The form in which image readers and the sound converter receive their input: they never learn
// whether it is a file or a block of memory.
struct STREAMSOURCE {
    STREAMOPS ops;
    STREAMVALUE stream;
};

inline constexpr int kSeekStart = 0;
inline constexpr int kSeekCurrent = 1;
inline constexpr int kSeekEnd = 2;

struct MEMORYSTREAM {
    const std::uint8_t* data;
    std::int32_t size;
    std::int32_t position;
    std::int32_t atEnd;
};

// Returns the stream value of a new memory stream over data (which stays the caller's), or 0.
STREAMVALUE OpenMemoryStream(const void* data, std::int32_t size);
int CloseMemoryStream(STREAMVALUE stream);
std::int32_t TellMemoryStream(STREAMVALUE stream);
// Seeks are clamped to 0..size and clear the end-of-file flag.
int SeekMemoryStream(STREAMVALUE stream, std::int32_t offset, int origin);
// Copies whole elements; when less than one element is left, the remaining bytes are copied but not
// counted, so the result never claims bytes that were not there.
std::size_t ReadMemoryStream(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream);
int IsMemoryStreamAtEnd(STREAMVALUE stream);
int IsMemoryStreamIdle(STREAMVALUE stream);

// The file-stream table forwards each call to the file-system table in force at the moment of the call;
// the memory-stream table serves MEMORYSTREAMs.
const STREAMOPS* GetFileStreamOps();
const STREAMOPS* GetMemoryStreamOps();

}  // namespace vorna
