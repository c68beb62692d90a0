// Where a block's guards lie and how they are written: both are copies of the header fields before the
// head guard, the tail guard directly behind the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory/tracked_memory.h"

namespace vorna {

inline unsigned char* TrackedTailGuard(TRACKEDBLOCK* block, std::int32_t size) {
    return reinterpret_cast<unsigned char*>(block + 1) + size;
}

inline const unsigned char* TrackedTailGuard(const TRACKEDBLOCK* block, std::int32_t size) {
    return reinterpret_cast<const unsigned char*>(block + 1) + size;
}

// Compares a guard with the header fields it copies, a word at a time.
inline bool TrackedGuardMatches(const void* guard, const TRACKEDBLOCK* block) {
    static_assert(kTrackedGuardBytes % sizeof(std::uint64_t) == 0);
    const auto* left = static_cast<const unsigned char*>(guard);
    const auto* right = reinterpret_cast<const unsigned char*>(block);
    std::uint64_t difference = 0;
    for (std::size_t at = 0; at < kTrackedGuardBytes; at += sizeof(std::uint64_t)) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, left + at, sizeof(a));
        std::memcpy(&b, right + at, sizeof(b));
        difference |= a ^ b;
    }
    return difference == 0;
}

// Both guards equal the header; the size locates the tail guard only once the head guard vouches for it.
inline bool TrackedBlockIntact(const TRACKEDBLOCK* block) {
    return TrackedGuardMatches(block->headGuard, block) && block->size >= 0 &&
           TrackedGuardMatches(TrackedTailGuard(block, block->size), block);
}

// The check of every operation: inline while the block is intact, the report otherwise.
inline void VerifyTrackedBlock(const TRACKEDBLOCK* block) {
    if (!TrackedBlockIntact(block)) CheckTrackedBlock(block);
}

inline void WriteTrackedGuards(TRACKEDBLOCK* block) {
    std::memcpy(block->headGuard, block, kTrackedGuardBytes);
    std::memcpy(TrackedTailGuard(block, block->size), block, kTrackedGuardBytes);
}

// Writes header fields prepared elsewhere into the header and both guards.
inline void WriteTrackedFields(TRACKEDBLOCK* block, const TRACKEDBLOCK& fields) {
    std::memcpy(block, &fields, kTrackedGuardBytes);
    std::memcpy(block->headGuard, &fields, kTrackedGuardBytes);
    std::memcpy(TrackedTailGuard(block, fields.size), &fields, kTrackedGuardBytes);
}

// Changes one link of a block whose guards were checked, in the header and in both guard copies alike:
// cheaper than copying the whole header again, with the same result.
inline void SetTrackedLink(TRACKEDBLOCK* block, std::size_t linkOffset, TRACKEDBLOCK* value) {
    std::memcpy(reinterpret_cast<unsigned char*>(block) + linkOffset, &value, sizeof(value));
    std::memcpy(block->headGuard + linkOffset, &value, sizeof(value));
    std::memcpy(TrackedTailGuard(block, block->size) + linkOffset, &value, sizeof(value));
}

inline void SetTrackedNext(TRACKEDBLOCK* block, TRACKEDBLOCK* next) {
    SetTrackedLink(block, offsetof(TRACKEDBLOCK, next), next);
}

inline void SetTrackedPrevious(TRACKEDBLOCK* block, TRACKEDBLOCK* previous) {
    SetTrackedLink(block, offsetof(TRACKEDBLOCK, previous), previous);
}

// The record that ends the list of live blocks.
TRACKEDBLOCK* GetTrackedSentinel();

}  // namespace vorna
