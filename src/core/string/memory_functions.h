// The engine's own memory fills, compares and copies.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna {

// Nothing for count 0 (returns 0); otherwise fills and returns the fill byte.
int FillMemoryBytes(void* area, int byte, std::size_t count);
// Fills count 32-bit integers; returns 0.
int FillMemoryInts(void* area, std::uint32_t value, std::size_t count);
// 0 when equal (or count 0), 1 when they differ.
int CompareMemoryBytes(const void* a, const void* b, std::size_t count);
// Copies forward; the destination must not overlap above the source. Returns count.
std::size_t CopyMemoryBytes(void* destination, const void* source, std::size_t count);
// Copies areas that may overlap. Returns count.
std::size_t MoveMemoryBytes(void* destination, const void* source, std::size_t count);

}  // namespace vorna
