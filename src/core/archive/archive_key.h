// The 12-byte archive key and the scrambling it drives. Every reader and writer of archives takes the
// key from here, so that what one writes the other reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna {

inline constexpr std::size_t kArchiveKeyBytes = 12;

// Without a key string (null or empty) the key is the default one; a shorter string is repeated to 12
// bytes, a longer one gives its first 12.
void DeriveArchiveKey(const char* keyString, std::uint8_t* key);
// The key tried when the magic does not come out right with the first one.
void MakeSecondArchiveKey(std::uint8_t* key);

// XORs bytes, which stand at archiveOffset in the archive, with key[(offset) mod 12]; its own inverse.
void ScrambleArchiveBytes(std::size_t length, void* bytes, std::uint64_t archiveOffset,
                          const std::uint8_t* key);

}  // namespace vorna
