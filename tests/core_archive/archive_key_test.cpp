/*
 * Pins the keys every archive is scrambled with, checks how key strings are stretched or cut, and
 * checks that scrambling is a position-dependent XOR that undoes itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/archive/archive_key.h"
#include "core_archive/archive_fixture.h"

namespace vorna {
namespace {

using Key = std::array<std::uint8_t, kArchiveKeyBytes>;

// Fills a fresh key from keyString; nullptr gives the default key.
Key Derived(const char* keyString) {
    Key key;
    DeriveArchiveKey(keyString, key.data());
    return key;
}

// Every archive written and read depends on these bytes: a change here orphans every existing archive.
TEST(ArchiveKey, DefaultAndSecondKeysArePinned) {
    const Key defaultKey = {0x4F, 0x39, 0x19, 0x47, 0x53, 0x14, 0x24, 0x13, 0x63, 0x9E, 0x67, 0xAA};
    const Key secondKey = {0x93, 0x4A, 0x2E, 0x8A, 0x3D, 0xF2, 0x9D, 0xCF, 0x10, 0xA9, 0xAA, 0xC4};
    EXPECT_EQ(Derived(nullptr), defaultKey);
    Key second;
    MakeSecondArchiveKey(second.data());
    EXPECT_EQ(second, secondKey);
}

TEST(ArchiveKey, KeyStringsRepeatOrCut) {
    // An empty string gives the default key. The key holds 12 bytes: a short string is repeated to
    // fill it and a long one is cut after the twelfth character, so "abc" equals "abc" written
    // four times.
    EXPECT_EQ(Derived(""), Derived(nullptr));
    EXPECT_EQ(Derived("abc"), Derived("abcabcabcabc"));
    EXPECT_EQ(Derived("abcdefghijklXYZ"), Derived("abcdefghijkl"));
    EXPECT_NE(Derived("abc"), Derived(nullptr));
    EXPECT_NE(Derived("abd"), Derived("abc"));
}

// The grouped fast path must give what the byte-by-byte rule gives, from any starting offset.
TEST(ArchiveKey, ScramblingFollowsTheOffsetRule) {
    const Key key = Derived(nullptr);
    const std::vector<std::uint8_t> source = test::RandomBytes(300, 3);
    // Offsets 11, 12 and 13 and lengths 47, 48 and 49 fall on either side of multiples of 12,
    // where the key index wraps.
    for (std::uint64_t offset : {0ull, 1ull, 11ull, 12ull, 13ull, 4097ull}) {
        for (std::size_t length : {0u, 1u, 11u, 47u, 48u, 49u, 300u}) {
            std::vector<std::uint8_t> bytes(source.begin(), source.begin() + length);
            ScrambleArchiveBytes(length, bytes.data(), offset, key.data());
            for (std::size_t i = 0; i < length; ++i) {
                // Byte i must equal the source byte XOR key[(offset + i) % 12]. For example,
                // offset 13 with i = 0 uses key[1].
                ASSERT_EQ(bytes[i], source[i] ^ key[(offset + i) % kArchiveKeyBytes])
                    << "offset " << offset << " length " << length << " byte " << i;
            }
            // XOR with the same key stream a second time restores the source.
            ScrambleArchiveBytes(length, bytes.data(), offset, key.data());
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), source.begin()));
        }
    }
}

}  // namespace
}  // namespace vorna
