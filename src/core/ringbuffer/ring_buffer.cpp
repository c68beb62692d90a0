/*
 * Keeps a FIFO of bytes in one tracked block that wraps at its capacity. Readers and writers first
 * turn an index sitting exactly at the capacity back into 0. They copy in at most two pieces
 * around the wrap, then advance their index and the stored count together. Growth never works in
 * place: ReserveRingBuffer copies the stored bytes to the start of a bigger block, so afterwards
 * readIndex is 0 and writeIndex equals stored.
 */
#include "core/ringbuffer/ring_buffer.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"

namespace vorna {

namespace {

// Added to every new block size, so even a ring grown for a few bytes gets 1000 more.
constexpr std::int64_t kGrowthSlack = 1000;

// An index that reached the end of the block stands for its start.
void NormaliseIndices(RINGBUFFER* ring) {
    if (ring->readIndex == ring->capacity) ring->readIndex = 0;
    if (ring->writeIndex == ring->capacity) ring->writeIndex = 0;
}

// Wraps at most once, which is enough because bytes never exceeds the capacity at any caller; e.g.
// index 900, 200 bytes, capacity 1000 gives 100.
std::int32_t AdvanceIndex(std::int32_t index, std::int32_t bytes, std::int32_t capacity) {
    const std::int64_t next = static_cast<std::int64_t>(index) + bytes;
    return static_cast<std::int32_t>(next >= capacity ? next - capacity : next);
}

// Copies size stored bytes from the read index, in two pieces when they wrap.
void CopyOut(const RINGBUFFER* ring, std::uint8_t* destination, std::int32_t size) {
    // The first piece runs from the read index to the block end, or covers all size bytes; e.g.
    // capacity 1000, read index 950, size 100 copies 50 bytes, then 50 from the block start.
    const std::int32_t first =
        ring->capacity - ring->readIndex < size ? ring->capacity - ring->readIndex : size;
    if (first > 0) std::memcpy(destination, ring->data + ring->readIndex, static_cast<std::size_t>(first));
    if (size > first) std::memcpy(destination + first, ring->data, static_cast<std::size_t>(size - first));
}

void CopyIn(RINGBUFFER* ring, const std::uint8_t* source, std::int32_t size) {
    const std::int32_t first =
        ring->capacity - ring->writeIndex < size ? ring->capacity - ring->writeIndex : size;
    if (first > 0) std::memcpy(ring->data + ring->writeIndex, source, static_cast<std::size_t>(first));
    if (size > first) std::memcpy(ring->data, source + first, static_cast<std::size_t>(size - first));
}

int ReportGrowthFailure(std::int64_t size) {
    return WriteLogFormat("リングバッファの再確保に失敗しました(確保しようとしたサイズ %lld byte)",
                          static_cast<long long>(size));
}

}  // namespace

int InitRingBuffer(RINGBUFFER* ring) {
    *ring = RINGBUFFER{};
    return 0;
}

int FreeRingBuffer(RINGBUFFER* ring) {
    if (ring->data != nullptr) FreeTrackedMemory(ring->data);
    *ring = RINGBUFFER{};
    return 0;
}

int ReadRingBuffer(RINGBUFFER* ring, void* destination, std::int32_t size, int peek) {
    NormaliseIndices(ring);
    if (size < 0) return WriteLogFormat("リングバッファから負のサイズ %d byte は読み出せません", size);
    // With fewer bytes stored than asked, the ring and destination are left untouched; a read of 0
    // returns before touching a block that may be null.
    if (ring->stored < size) return -1;
    if (size == 0) return 0;
    CopyOut(ring, static_cast<std::uint8_t*>(destination), size);
    if (peek == 0) {
        ring->readIndex = AdvanceIndex(ring->readIndex, size, ring->capacity);
        ring->stored -= size;
    }
    return 0;
}

int ReserveRingBuffer(RINGBUFFER* ring, std::int32_t bytes) {
    NormaliseIndices(ring);
    if (bytes < 0) return WriteLogFormat("リングバッファに負のサイズ %d byte の空きは確保できません", bytes);
    // Compared in 64 bits so stored + bytes cannot overflow; an empty ring asked for 0 bytes keeps
    // its null block.
    if (static_cast<std::int64_t>(ring->capacity) >= static_cast<std::int64_t>(ring->stored) + bytes)
        return 0;

    // e.g. stored 10 and bytes 20 give 20 + 15 + 1000 = 1035.
    const std::int64_t newSize =
        static_cast<std::int64_t>(bytes) + ring->stored * std::int64_t{3} / 2 + kGrowthSlack;
    if (newSize > std::numeric_limits<std::int32_t>::max()) return ReportGrowthFailure(newSize);
    auto* block = static_cast<std::uint8_t*>(AllocTrackedMemory(static_cast<std::size_t>(newSize), "", 0));
    // The old block and its bytes stay untouched, so a failed growth loses nothing.
    if (block == nullptr) return ReportGrowthFailure(newSize);

    // CopyOut reads the old block at the old read index, so it must run before data and the
    // indices are replaced.
    if (ring->stored > 0) CopyOut(ring, block, ring->stored);
    if (ring->data != nullptr) FreeTrackedMemory(ring->data);
    ring->data = block;
    ring->readIndex = 0;
    ring->writeIndex = ring->stored;
    ring->capacity = static_cast<std::int32_t>(newSize);
    return 0;
}

int AppendRingBuffer(RINGBUFFER* ring, const void* source, std::int32_t size) {
    // Reserve also normalises both indices, so CopyIn sees a write index below the capacity.
    if (ReserveRingBuffer(ring, size) != 0) return -1;
    if (size == 0) return 0;
    CopyIn(ring, static_cast<const std::uint8_t*>(source), size);
    ring->writeIndex = AdvanceIndex(ring->writeIndex, size, ring->capacity);
    ring->stored += size;
    return 0;
}

}  // namespace vorna
