// How the readers use a stream source: exact reads, positioning, the bytes left, little-endian fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file/stream.h"

namespace vorna {

// True only when all n bytes were read: element size 1, so a short read is never counted as whole.
inline bool ReadExactly(STREAMSOURCE* source, void* buffer, std::size_t n) {
    return n == 0 || source->ops.read(buffer, 1, n, source->stream) == n;
}

inline bool SeekTo(STREAMSOURCE* source, std::int64_t offset, int origin = kSeekStart) {
    if (offset < INT32_MIN || offset > INT32_MAX) return false;
    return source->ops.seek(source->stream, static_cast<std::int32_t>(offset), origin) == 0;
}

inline std::int64_t TellPosition(STREAMSOURCE* source) {
    return source->ops.tell(source->stream);
}

// Bytes from the current position to the end of the data; the position is kept. -1 when unknown.
inline std::int64_t BytesLeft(STREAMSOURCE* source) {
    const std::int64_t here = TellPosition(source);
    if (here < 0 || !SeekTo(source, 0, kSeekEnd)) return -1;
    const std::int64_t end = TellPosition(source);
    if (!SeekTo(source, here)) return -1;
    return end >= here ? end - here : -1;
}

inline std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace vorna
