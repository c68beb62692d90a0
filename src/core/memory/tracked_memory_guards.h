// Where a block's guards lie and how they are written and compared: both are copies of the 40 header
// bytes before the head guard, the tail guard directly behind the data.
//
// Those 40 bytes are always moved in the same three pieces: the name (16 bytes), the ID, line and size
// with the next link (16 bytes), and the previous link (8 bytes). A check often reads what the last
// operation wrote moments before; when every load covers exactly one earlier store, the processor hands
// the stored value on directly instead of stalling until the store has reached the cache.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory/tracked_memory.h"

namespace vorna {

struct TRACKEDFIELDS {
    __m128i name;
    __m128i idLineSizeNext;
    std::uint64_t previous;
};

inline constexpr std::size_t kTrackedIdLineSizeOffset = offsetof(TRACKEDBLOCK, id);
inline constexpr std::size_t kTrackedPreviousOffset = offsetof(TRACKEDBLOCK, previous);
static_assert(offsetof(TRACKEDBLOCK, line) == kTrackedIdLineSizeOffset + 2 &&
              offsetof(TRACKEDBLOCK, size) == kTrackedIdLineSizeOffset + 4 &&
              offsetof(TRACKEDBLOCK, next) == kTrackedIdLineSizeOffset + 8 &&
              kTrackedPreviousOffset + sizeof(std::uint64_t) == kTrackedGuardBytes);

inline TRACKEDFIELDS LoadTrackedFields(const void* at) {
    const auto* bytes = static_cast<const unsigned char*>(at);
    TRACKEDFIELDS fields;
    fields.name = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    fields.idLineSizeNext =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + kTrackedIdLineSizeOffset));
    std::memcpy(&fields.previous, bytes + kTrackedPreviousOffset, sizeof(fields.previous));
    return fields;
}

inline void StoreTrackedFields(void* at, const TRACKEDFIELDS& fields) {
    auto* bytes = static_cast<unsigned char*>(at);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), fields.name);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + kTrackedIdLineSizeOffset), fields.idLineSizeNext);
    std::memcpy(bytes + kTrackedPreviousOffset, &fields.previous, sizeof(fields.previous));
}

inline bool SameTrackedFields(const TRACKEDFIELDS& a, const TRACKEDFIELDS& b) {
    const __m128i differences =
        _mm_or_si128(_mm_xor_si128(a.name, b.name), _mm_xor_si128(a.idLineSizeNext, b.idLineSizeNext));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differences, _mm_setzero_si128())) == 0xFFFF &&
           a.previous == b.previous;
}

inline std::int32_t TrackedFieldsSize(const TRACKEDFIELDS& fields) {
    return static_cast<std::int32_t>(_mm_cvtsi128_si32(_mm_srli_si128(fields.idLineSizeNext, 4)));
}

// The ID, line, size and next link as the 16 bytes they occupy.
inline __m128i PackTrackedIdLineSizeNext(std::uint16_t id, std::uint16_t line, std::int32_t size,
                                         const TRACKEDBLOCK* next) {
    const std::uint64_t idLineSize = id | static_cast<std::uint64_t>(line) << 16 |
                                     static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 32;
    return _mm_set_epi64x(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(next)),
                          static_cast<std::int64_t>(idLineSize));
}

inline unsigned char* TrackedTailGuard(TRACKEDBLOCK* block, std::int32_t size) {
    return reinterpret_cast<unsigned char*>(block + 1) + size;
}

inline const unsigned char* TrackedTailGuard(const TRACKEDBLOCK* block, std::int32_t size) {
    return reinterpret_cast<const unsigned char*>(block + 1) + size;
}

// Compares a guard with the header fields it copies.
inline bool TrackedGuardMatches(const void* guard, const TRACKEDBLOCK* block) {
    return SameTrackedFields(LoadTrackedFields(guard), LoadTrackedFields(block));
}

// Both guards equal the header; the size locates the tail guard only once the head guard vouches for it.
inline bool TrackedBlockIntact(const TRACKEDBLOCK* block) {
    const TRACKEDFIELDS header = LoadTrackedFields(block);
    if (!SameTrackedFields(LoadTrackedFields(block->headGuard), header)) return false;
    const std::int32_t size = TrackedFieldsSize(header);
    return size >= 0 && SameTrackedFields(LoadTrackedFields(TrackedTailGuard(block, size)), header);
}

// The check of every operation: inline while the block is intact, the report otherwise.
inline void VerifyTrackedBlock(const TRACKEDBLOCK* block) {
    if (!TrackedBlockIntact(block)) CheckTrackedBlock(block);
}

// Writes the fields into the header and both guards; the tail guard lies behind the fields' size.
inline void WriteTrackedFields(TRACKEDBLOCK* block, const TRACKEDFIELDS& fields) {
    StoreTrackedFields(block, fields);
    StoreTrackedFields(block->headGuard, fields);
    StoreTrackedFields(TrackedTailGuard(block, TrackedFieldsSize(fields)), fields);
}

inline void WriteTrackedGuards(TRACKEDBLOCK* block) {
    WriteTrackedFields(block, LoadTrackedFields(block));
}

// Changes the previous link of a block whose guards were checked, in the header and in both guard copies
// alike: cheaper than copying the whole header again, with the same result.
inline void SetTrackedPrevious(TRACKEDBLOCK* block, TRACKEDBLOCK* previous) {
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(previous));
    std::memcpy(reinterpret_cast<unsigned char*>(block) + kTrackedPreviousOffset, &value, sizeof(value));
    std::memcpy(block->headGuard + kTrackedPreviousOffset, &value, sizeof(value));
    std::memcpy(TrackedTailGuard(block, block->size) + kTrackedPreviousOffset, &value, sizeof(value));
}

// Changes the next link of a checked block: its 16-byte piece is written whole in all three places.
inline void SetTrackedNext(TRACKEDBLOCK* block, TRACKEDBLOCK* next) {
    const __m128i piece = PackTrackedIdLineSizeNext(block->id, block->line, block->size, next);
    auto* header = reinterpret_cast<unsigned char*>(block);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(header + kTrackedIdLineSizeOffset), piece);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block->headGuard + kTrackedIdLineSizeOffset), piece);
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(TrackedTailGuard(block, block->size) + kTrackedIdLineSizeOffset), piece);
}

// The record that ends the list of live blocks.
TRACKEDBLOCK* GetTrackedSentinel();

}  // namespace vorna
