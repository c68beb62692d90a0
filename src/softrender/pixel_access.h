// Unaligned loads and stores of pixel words: images may start and pitch at any byte.
#pragma once

#include <cstdint>
#include <cstring>

namespace vorna {

inline std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store32(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, sizeof v);
}

inline void Store16(std::uint8_t* p, std::uint32_t v) {
    const auto v16 = static_cast<std::uint16_t>(v);
    std::memcpy(p, &v16, sizeof v16);
}

}  // namespace vorna
