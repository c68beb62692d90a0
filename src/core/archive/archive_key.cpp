/*
 * Builds the 12-byte archive key from a key string or a fixed fill byte and applies it to archive
 * bytes by XOR, keyed to each byte's absolute offset in the archive. DeriveArchiveKey and
 * MakeSecondArchiveKey differ only in their starting bytes; both end in TransformKey.
 * ScrambleArchiveBytes is its own inverse, so one call scrambles and the same call unscrambles.
 */
#include "core/archive/archive_key.h"

#include <cstring>

namespace vorna {

namespace {

constexpr std::uint8_t kDefaultKeyFill = 0xA7;
constexpr std::uint8_t kSecondKeyFill = 0x3C;
constexpr std::uint8_t kKeyPositionXor[kArchiveKeyBytes] = {0x4E, 0x91, 0x2B, 0xD6, 0x73, 0x08,
                                                            0xE5, 0x3A, 0xBC, 0x17, 0x69, 0xF2};
constexpr std::uint8_t kKeyPositionRotation[kArchiveKeyBytes] = {3, 5, 1, 7, 2, 6, 4, 3, 5, 1, 7, 2};

std::uint8_t RotateLeft(std::uint8_t value, unsigned bits) {
    // The byte is promoted to int, so bits shifted above bit 7 are dropped by the cast and return
    // through the right shift.
    return static_cast<std::uint8_t>((value << bits) | (value >> (8 - bits)));
}

// The fixed per-position transformation every key goes through.
void TransformKey(std::uint8_t* key) {
    for (std::size_t i = 0; i < kArchiveKeyBytes; ++i) {
        std::uint8_t value = key[i] ^ kKeyPositionXor[i];
        value = RotateLeft(value, kKeyPositionRotation[i]);
        // Odd positions are also inverted after the XOR and rotation; even positions are not.
        key[i] = (i % 2 == 1) ? static_cast<std::uint8_t>(~value) : value;
    }
}

}  // namespace

void DeriveArchiveKey(const char* keyString, std::uint8_t* key) {
    const std::size_t length = keyString == nullptr ? 0 : std::strlen(keyString);
    for (std::size_t i = 0; i < kArchiveKeyBytes; ++i) {
        // A string is repeated cyclically: with "ab", positions 0 to 11 take a, b, a, b and so on.
        key[i] = length == 0 ? kDefaultKeyFill : static_cast<std::uint8_t>(keyString[i % length]);
    }
    TransformKey(key);
}

void MakeSecondArchiveKey(std::uint8_t* key) {
    std::memset(key, kSecondKeyFill, kArchiveKeyBytes);
    TransformKey(key);
}

void ScrambleArchiveBytes(std::size_t length, void* bytes, std::uint64_t archiveOffset,
                          const std::uint8_t* key) {
    auto* data = static_cast<std::uint8_t*>(bytes);
    // The key phase follows the absolute offset: at offset 26 the first byte uses key[2], and
    // bytes are done one by one up to offset 36.
    std::size_t phase = static_cast<std::size_t>(archiveOffset % kArchiveKeyBytes);
    std::size_t done = 0;
    // Up to the next multiple of 12 in archive offset, byte by byte.
    while (phase != 0 && done < length) {
        data[done++] ^= key[phase];
        phase = (phase + 1) % kArchiveKeyBytes;
    }
    // Whole groups: the key repeated to 48 bytes lines up with 16-byte words.
    constexpr std::size_t kGroupBytes = 4 * kArchiveKeyBytes;
    // Four repeats make 48 bytes, a multiple of 12, so each group again starts at key[0] once the
    // phase loop has reached a multiple of 12.
    std::uint64_t wideKey[kGroupBytes / 8];
    for (std::size_t i = 0; i < kGroupBytes; ++i) {
        reinterpret_cast<std::uint8_t*>(wideKey)[i] = key[i % kArchiveKeyBytes];
    }
    while (length - done >= kGroupBytes) {
        std::uint64_t words[kGroupBytes / 8];
        std::memcpy(words, data + done, kGroupBytes);
        for (std::size_t w = 0; w < kGroupBytes / 8; ++w) words[w] ^= wideKey[w];
        std::memcpy(data + done, words, kGroupBytes);
        done += kGroupBytes;
    }
    // Every group ends on a multiple of 12, so the tail restarts at key[0].
    for (std::size_t i = 0; done < length; ++i) data[done++] ^= key[i % kArchiveKeyBytes];
}

}  // namespace vorna
