/*
 * Thin wrappers over the C memory functions that give each call a fixed return value and skip the
 * library call when count is 0.
 */
#include "core/string/memory_functions.h"

#include <cstring>

namespace vorna {

int FillMemoryBytes(void* area, int byte, std::size_t count) {
    if (count == 0) return 0;
    std::memset(area, byte, count);
    return byte & 0xFF;
}

int FillMemoryInts(void* area, std::uint32_t value, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(area);
    // Each value is copied with memcpy, so the area needs no 4-byte alignment.
    for (std::size_t i = 0; i < count; ++i) std::memcpy(bytes + i * sizeof(value), &value, sizeof(value));
    return 0;
}

int CompareMemoryBytes(const void* a, const void* b, std::size_t count) {
    if (count == 0) return 0;
    return std::memcmp(a, b, count) == 0 ? 0 : 1;
}

std::size_t CopyMemoryBytes(void* destination, const void* source, std::size_t count) {
    // A forward byte copy gives the same result as memmove for every overlap the contract allows.
    if (count != 0) std::memmove(destination, source, count);
    return count;
}

std::size_t MoveMemoryBytes(void* destination, const void* source, std::size_t count) {
    // Equal addresses skip the copy; count is still returned.
    if (count != 0 && destination != source) std::memmove(destination, source, count);
    return count;
}

}  // namespace vorna
