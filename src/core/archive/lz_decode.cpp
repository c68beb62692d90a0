// The decoder checks every code against its input and its output, so no block, however made, makes it
// read or write outside them.
#include <cstring>

#include "core/archive/lz.h"
#include "core/archive/lz_format.h"

namespace vorna {

namespace {

std::uint32_t LoadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::size_t kStepBytes = 8;

// Copies a match of length bytes from distance back; an overlap repeats the pattern.
void CopyMatch(std::uint8_t* out, const std::uint8_t* outEnd, std::size_t distance, std::size_t length) {
    const std::uint8_t* from = out - distance;
    if (distance >= kStepBytes && static_cast<std::size_t>(outEnd - out) >= length + kStepBytes) {
        // Whole steps may write up to 7 bytes past the match, inside the room checked above; each step
        // reads only bytes written before it, as the distance is at least a step.
        for (std::size_t i = 0; i < length; i += kStepBytes) std::memcpy(out + i, from + i, kStepBytes);
    } else if (distance >= length) {
        std::memcpy(out, from, length);
    } else if (distance == 1) {
        std::memset(out, *from, length);
    } else {
        for (std::size_t i = 0; i < length; ++i) out[i] = from[i];
    }
}

}  // namespace

std::uint64_t MaxLzDecodedBytes(std::size_t blockBytes) {
    // The densest code is three bytes (escape, code, high length byte) for the longest match.
    constexpr std::uint64_t kDensestCodeBytes = 3;
    if (blockBytes < kLzHeaderBytes) return 0;
    return (std::uint64_t{blockBytes - kLzHeaderBytes} / kDensestCodeBytes + 1) * kLzMaxMatch;
}

std::int64_t DecodeLzBlock(const void* block, std::size_t blockBytes, void* output, std::size_t outputBytes) {
    if (block == nullptr || blockBytes < kLzHeaderBytes) return -1;
    const auto* header = static_cast<const std::uint8_t*>(block);
    const std::uint32_t decodedSize = LoadU32(header);
    const std::uint32_t compressedSize = LoadU32(header + 4);
    const std::uint8_t escape = header[8];
    if (compressedSize < kLzHeaderBytes || compressedSize > blockBytes) return -1;
    if (output == nullptr) return decodedSize;
    if (decodedSize > outputBytes) return -1;

    const std::uint8_t* in = header + kLzHeaderBytes;
    const std::uint8_t* const inEnd = header + compressedSize;
    auto* const outStart = static_cast<std::uint8_t*>(output);
    std::uint8_t* out = outStart;
    std::uint8_t* const outEnd = outStart + decodedSize;
    std::size_t previousDistance = 0;

    while (in < inEnd) {
        // A run of literals up to the next escape.
        const auto* escapeAt = static_cast<const std::uint8_t*>(std::memchr(in, escape, inEnd - in));
        const std::uint8_t* runEnd = escapeAt == nullptr ? inEnd : escapeAt;
        const std::size_t run = static_cast<std::size_t>(runEnd - in);
        if (run > static_cast<std::size_t>(outEnd - out)) return -1;
        std::memcpy(out, in, run);
        out += run;
        in = runEnd;
        if (in == inEnd) break;

        ++in;  // the escape
        if (in == inEnd) return -1;
        const std::uint8_t code = *in++;
        if (code == escape) {
            if (out == outEnd) return -1;
            *out++ = escape;
            continue;
        }
        const std::uint32_t value = code > escape ? code - 1u : code;
        std::size_t length = value >> 3;
        if (value & kLzExtendedLength) {
            if (in == inEnd) return -1;
            length |= static_cast<std::size_t>(*in++) << kLzLengthLowBits;
        }
        length += kLzMinMatch;

        std::size_t field = previousDistance;
        const std::uint32_t mode = value & kLzDistanceModeMask;
        if (mode != kLzReuseDistance) {
            const std::size_t fieldBytes = mode + 1;
            if (static_cast<std::size_t>(inEnd - in) < fieldBytes) return -1;
            field = 0;
            for (std::size_t i = 0; i < fieldBytes; ++i) field |= static_cast<std::size_t>(in[i]) << (8 * i);
            in += fieldBytes;
        }
        const std::size_t distance = field + 1;
        previousDistance = distance;
        if (distance > static_cast<std::size_t>(out - outStart)) return -1;
        if (length > static_cast<std::size_t>(outEnd - out)) return -1;
        CopyMatch(out, outEnd, distance, length);
        out += length;
    }
    return out == outEnd ? static_cast<std::int64_t>(decodedSize) : -1;
}

}  // namespace vorna
