// A growable byte ring used as a FIFO: the stored bytes start at the read index and wrap at the
// capacity. Writers append with AppendRingBuffer (or copy at the write index themselves after
// ReserveRingBuffer made room).
#pragma once

#include <cstdint>

namespace vorna {

struct RINGBUFFER {
    std::uint8_t* data;  // tracked memory, or null
    std::int32_t readIndex;
    std::int32_t writeIndex;
    std::int32_t stored;
    std::int32_t capacity;
};

// No data block, all counts 0. Returns 0.
int InitRingBuffer(RINGBUFFER* ring);
// Frees the block and clears the record. Returns 0.
int FreeRingBuffer(RINGBUFFER* ring);
// Copies size bytes out (wrapping); without peek they are consumed. -1 when fewer are stored.
int ReadRingBuffer(RINGBUFFER* ring, void* destination, std::int32_t size, int peek);
// Makes room for bytes more: a new block of bytes + stored * 3 / 2 + 1000 with the stored bytes at its
// start. -1 (logged) when it cannot grow; the stored bytes stay as they were.
int ReserveRingBuffer(RINGBUFFER* ring, std::int32_t bytes);
// Reserves room and copies size bytes in at the write index. -1 when the ring cannot grow.
int AppendRingBuffer(RINGBUFFER* ring, const void* source, std::int32_t size);

}  // namespace vorna
