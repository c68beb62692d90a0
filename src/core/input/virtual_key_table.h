// The system's key-state table is indexed by virtual key; the engine's keyboard state by DirectInput
// key code. This table joins the two for the keys the engine reads (Return appears twice: it stands for
// both Enter keys).
#pragma once

#include <cstdint>
#include <span>

namespace vorna {

struct VIRTUALKEYROW {
    std::uint8_t virtualKey;
    std::uint8_t directInputKey;
};

std::span<const VIRTUALKEYROW> VirtualKeyTable();

}  // namespace vorna
