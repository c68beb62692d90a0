// The uniform reader the loaders use: six stream operations over files or over blocks of memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna {

// An opaque stream value returned by the file-system open operation; 0 means no stream. Pointer-sized,
// since memory streams and archive entries are addressed through it.
using STREAMVALUE = std::uintptr_t;

struct STREAMOPS {
    std::int32_t (*tell)(STREAMVALUE stream);
    int (*seek)(STREAMVALUE stream, std::int32_t offset, int origin);
    std::size_t (*read)(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream);
    int (*atEnd)(STREAMVALUE stream);
    int (*idle)(STREAMVALUE stream);
    int (*close)(STREAMVALUE stream);
};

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
int SeekMemoryStream(STREAMVALUE stream, std::int32_t offset, int origin);
std::size_t ReadMemoryStream(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream);
int IsMemoryStreamAtEnd(STREAMVALUE stream);
int IsMemoryStreamIdle(STREAMVALUE stream);

const STREAMOPS* GetFileStreamOps();
const STREAMOPS* GetMemoryStreamOps();

}  // namespace vorna
