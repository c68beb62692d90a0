// Streams over a block of memory that stays the caller's: only the small record is the stream's own.
#include <algorithm>
#include <cstring>

#include "core/file/stream.h"
#include "core/memory/tracked_memory.h"

namespace vorna {

namespace {

// Only a cast: the value is the record's address as returned by OpenMemoryStream.
MEMORYSTREAM* AsMemoryStream(STREAMVALUE stream) {
    return reinterpret_cast<MEMORYSTREAM*>(stream);
}

}  // namespace

STREAMVALUE OpenMemoryStream(const void* data, std::int32_t size) {
    // Null data is accepted only for an empty stream, and a negative size is refused.
    if (size < 0 || (data == nullptr && size != 0)) return 0;
    auto* stream =
        static_cast<MEMORYSTREAM*>(AllocTrackedMemoryZeroed(sizeof(MEMORYSTREAM), __FILE__, __LINE__));
    if (stream == nullptr) return 0;
    // The allocation was zeroed, so position and atEnd start at 0. Only the pointer is kept, so
    // the block must outlive the stream.
    stream->data = static_cast<const std::uint8_t*>(data);
    stream->size = size;
    return reinterpret_cast<STREAMVALUE>(stream);
}

int CloseMemoryStream(STREAMVALUE stream) {
    if (stream == 0) return -1;
    // Frees only the record, never the caller's block.
    FreeTrackedMemory(AsMemoryStream(stream));
    return 0;
}

std::int32_t TellMemoryStream(STREAMVALUE stream) {
    if (stream == 0) return -1;
    return AsMemoryStream(stream)->position;
}

int SeekMemoryStream(STREAMVALUE stream, std::int32_t offset, int origin) {
    if (stream == 0) return -1;
    MEMORYSTREAM* memory = AsMemoryStream(stream);
    // Worked in 64 bits so the sum cannot overflow before clamping. For example, offset INT32_MAX
    // from kSeekCurrent at position 10 simply clamps to size.
    std::int64_t target = offset;
    if (origin == kSeekCurrent) {
        target += memory->position;
    } else if (origin == kSeekEnd) {
        target += memory->size;
    } else if (origin != kSeekStart) {
        // An unknown origin seeks to 0, whatever the offset.
        target = 0;
    }
    // Clamped to 0..size: offset -5 from kSeekStart gives 0, and offset 3 from kSeekEnd gives
    // size.
    memory->position = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, memory->size));
    memory->atEnd = 0;
    return 0;
}

std::size_t ReadMemoryStream(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream) {
    if (stream == 0) return 0;
    MEMORYSTREAM* memory = AsMemoryStream(stream);
    if (memory->position >= memory->size) {
        // As with a file, the end flag is set only by a read tried at or past size, not by reading
        // the last byte.
        memory->atEnd = 1;
        return 0;
    }
    // A zero-sized request returns 0 without touching the end flag.
    if (count == 0 || elementSize == 0) return 0;

    const std::size_t left = static_cast<std::size_t>(memory->size - memory->position);
    // With 10 bytes left, elementSize 4 and count 5, whole is 2: 8 bytes are copied and 2 stay for
    // the next read.
    const std::size_t whole = std::min(count, left / elementSize);
    // Less than one element left: hand over what is there, as a file read would, but count nothing.
    const std::size_t bytes = whole > 0 ? whole * elementSize : left;
    // With 3 bytes left and elementSize 4, the 3 bytes are copied, position reaches size and 0 is
    // returned. The next read then sets atEnd.
    std::memcpy(buffer, memory->data + memory->position, bytes);
    memory->position += static_cast<std::int32_t>(bytes);
    memory->atEnd = 0;
    return whole;
}

int IsMemoryStreamAtEnd(STREAMVALUE stream) {
    if (stream == 0) return -1;
    return AsMemoryStream(stream)->atEnd;
}

// Memory reads finish at once, so a caller waiting for idle never loops.
int IsMemoryStreamIdle(STREAMVALUE) {
    return 1;
}

const STREAMOPS* GetMemoryStreamOps() {
    // Slots are in STREAMOPS order: tell, seek, read, atEnd, idle, close.
    static constexpr STREAMOPS kMemoryStreamOps = {TellMemoryStream,   SeekMemoryStream,
                                                   ReadMemoryStream,   IsMemoryStreamAtEnd,
                                                   IsMemoryStreamIdle, CloseMemoryStream};
    return &kMemoryStreamOps;
}

}  // namespace vorna
