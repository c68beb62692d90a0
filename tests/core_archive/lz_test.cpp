/*
 * Checks the block decoder against hand-built blocks, its refusal of malformed or ill-fitting
 * input, and encoder round trips and ratios. Block lays out a block as these tests read one. It
 * writes the decoded size and then the total size, each 4 bytes little-endian, followed by the
 * escape byte and the coded bytes. Decode first asks DecodeLzBlock for the size with a null
 * output, then decodes into an output of exactly that size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/archive/lz.h"
#include "core_archive/archive_fixture.h"

namespace vorna {
namespace {

std::vector<std::uint8_t> Block(std::uint32_t decodedSize, std::uint8_t escape,
                                std::vector<std::uint8_t> coded) {
    // The total counts the header too, so a block with no coded bytes still states kLzHeaderBytes.
    const auto total = static_cast<std::uint32_t>(kLzHeaderBytes + coded.size());
    std::vector<std::uint8_t> block;
    for (std::uint32_t value : {decodedSize, total}) {
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    block.push_back(escape);
    block.insert(block.end(), coded.begin(), coded.end());
    return block;
}

// Decodes with an output exactly the header's size; -1 on malformed blocks.
std::int64_t Decode(const std::vector<std::uint8_t>& block, std::vector<std::uint8_t>& out) {
    const std::int64_t size = DecodeLzBlock(block.data(), block.size(), nullptr, 0);
    if (size < 0) return size;
    // The output is filled with 0xEE so that any byte the decoder fails to write shows up against
    // the expected output.
    out.assign(static_cast<std::size_t>(size), 0xEE);
    return DecodeLzBlock(block.data(), block.size(), out.data(), out.size());
}

struct DecodeCase {
    const char* what;
    std::vector<std::uint8_t> block;
    std::vector<std::uint8_t> expected;
};

TEST(LzDecode, CodesDecodeAsDefined) {
    // In "overlapping copy", after 'a','b', code 0x00 with distance byte 0x01 copies 4 bytes from
    // 2 back, reading bytes it has just written, for 2 + 4 = 6. In "reused distance", the first
    // code copies 4 bytes from 3 back, giving 7. The second copies 4 bytes from 4 back, giving 11.
    const std::vector<DecodeCase> cases = {
        {"escape twice is the escape byte", Block(1, 0x10, {0x10, 0x10}), {0x10}},
        {"literals", Block(3, 0x10, {'a', 'b', 'c'}), {'a', 'b', 'c'}},
        // 0x11 after escape 0x10 is taken as 0x10: length 6, one distance byte (0 = one back).
        {"code above the escape counts one less",
         Block(7, 0x10, {'q', 0x10, 0x11, 0x00}),
         {'q', 'q', 'q', 'q', 'q', 'q', 'q'}},
        {"overlapping copy repeats the pattern",
         Block(6, 0xFF, {'a', 'b', 0xFF, 0x00, 0x01}),
         {'a', 'b', 'a', 'b', 'a', 'b'}},
        // Length bits 0 with the extension bit: ((0 | 1 << 5) + 4) = 36 bytes.
        {"extended length", Block(37, 0xFF, {'k', 0xFF, 0x04, 0x01, 0x00}),
         std::vector<std::uint8_t>(37, 'k')},
        // A reused distance is one further back than the previous match's.
        {"reused distance",
         Block(11, 0xFF, {'a', 'b', 'c', 0xFF, 0x00, 0x02, 0xFF, 0x03}),
         {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'a', 'b', 'c', 'a'}},
        {"two-byte distance", Block(5, 0xFF, {'z', 0xFF, 0x01, 0x00, 0x00}), {'z', 'z', 'z', 'z', 'z'}},
        {"empty", Block(0, 0x00, {}), {}},
    };
    for (const DecodeCase& c : cases) {
        std::vector<std::uint8_t> out;
        EXPECT_EQ(Decode(c.block, out), static_cast<std::int64_t>(c.expected.size())) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(LzDecode, MalformedBlocksAreRefused) {
    // 'a' plus a 4-byte copy makes 5 bytes where 4 were declared. Distance byte 0x05 reaches 6
    // back with only 1 byte written. Code 0x04 needs a length byte, and 0x02 needs two distance
    // bytes.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"copy from before the output", Block(5, 0xFF, {'a', 0xFF, 0x00, 0x05})},
        {"copy before any output", Block(4, 0xFF, {0xFF, 0x00, 0x00})},
        {"literals past the decoded size", Block(2, 0xFF, {'a', 'b', 'c'})},
        {"match past the decoded size", Block(4, 0xFF, {'a', 0xFF, 0x00, 0x00})},
        {"escape at the end", Block(1, 0xFF, {'a', 0xFF})},
        {"missing distance bytes", Block(8, 0xFF, {'a', 0xFF, 0x02, 0x00})},
        {"missing length byte", Block(8, 0xFF, {'a', 0xFF, 0x04})},
        {"fewer bytes than the decoded size", Block(4, 0xFF, {'a', 'b'})},
    };
    for (const auto& [what, block] : cases) {
        std::vector<std::uint8_t> out;
        EXPECT_EQ(Decode(block, out), -1) << what;
    }
}

TEST(LzDecode, HeaderMustFitItsInput) {
    std::vector<std::uint8_t> block = Block(3, 0x10, {'a', 'b', 'c'});
    std::vector<std::uint8_t> out(3);
    // Input shorter than a header is refused before any size is trusted.
    EXPECT_EQ(DecodeLzBlock(block.data(), kLzHeaderBytes - 1, nullptr, 0), -1);
    // The header claims more coded bytes than the input holds.
    EXPECT_EQ(DecodeLzBlock(block.data(), block.size() - 1, out.data(), out.size()), -1);
    // An output smaller than the decoded size is never written past.
    EXPECT_EQ(DecodeLzBlock(block.data(), block.size(), out.data(), 2), -1);
    // Byte 4 is the low byte of the total size, so 8 puts the total below the nine header bytes
    // Block writes.
    block[4] = 8;  // compressed size below the header's own
    EXPECT_EQ(DecodeLzBlock(block.data(), block.size(), out.data(), out.size()), -1);
}

std::vector<std::uint8_t> RoundTrip(const std::vector<std::uint8_t>& data, std::size_t* blockBytes) {
    // MaxLzBlockBytes gives the worst case, so the encoder never needs more room than this.
    std::vector<std::uint8_t> block(MaxLzBlockBytes(data.size()));
    *blockBytes = EncodeLzBlock(data.data(), data.size(), block.data());
    block.resize(*blockBytes);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(Decode(block, out), static_cast<std::int64_t>(data.size()));
    return out;
}

TEST(LzEncode, RoundTripsAndShrinksWhatRepeats) {
    std::vector<std::uint8_t> escapes(5000);
    // Every byte value appears, so whichever escape the encoder picks also occurs in the data as a
    // literal.
    for (std::size_t i = 0; i < escapes.size(); ++i) escapes[i] = static_cast<std::uint8_t>(i % 256);
    std::vector<std::uint8_t> shifting;  // matches one byte further back each time use the reused distance
    // The values repeat with period 7 and are raised by one every 700 bytes.
    for (int i = 0; i < 3000; ++i) shifting.push_back(static_cast<std::uint8_t>(i % 7 + (i / 700)));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        double maxRatio;  // compressed bytes / input bytes at most
    };
    const std::vector<Case> cases = {
        {"empty", {}, 0},
        {"one byte", {0x42}, 0},
        {"noise", test::RandomBytes(10 * 1024, 5), 1.01},
        {"every byte value", escapes, 0.2},
        {"repeats more than 64 KB apart", test::DistantRepeats(9), 0.99},
        {"a run longer than the longest match", std::vector<std::uint8_t>(100000, 0), 0.01},
        {"shifting period", shifting, 0.5},
    };
    // For far.bin's 108192 bytes, 0.99 demands about 1082 bytes saved. Only the copy 104096 bytes
    // back can give that, since the rest is noise.
    for (const Case& c : cases) {
        std::size_t blockBytes = 0;
        EXPECT_EQ(RoundTrip(c.data, &blockBytes), c.data) << c.what;
        EXPECT_LE(blockBytes, MaxLzBlockBytes(c.data.size())) << c.what;
        if (c.data.size() > 1) {
            // Only coded bytes after the header count against the ratio. Inputs of 0 or 1 byte are
            // left out, so their ratio of 0 is never applied.
            EXPECT_LE(static_cast<double>(blockBytes - kLzHeaderBytes), c.maxRatio * c.data.size()) << c.what;
        }
    }
}

}  // namespace
}  // namespace vorna
