// The compressor of the archive writer: greedy matching over hash chains, with the least frequent byte
// as escape so that literals rarely cost two bytes.
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "core/archive/lz.h"
#include "core/archive/lz_format.h"

namespace vorna {

namespace {

// Bounds on the hash table's index width.
constexpr unsigned kMinHashBits = 8;
constexpr unsigned kMaxHashBits = 16;
// Marks empty head slots and chain ends. Input positions stay below it, since EncodeLzBlock
// refuses larger inputs.
constexpr std::uint32_t kNoPosition = std::numeric_limits<std::uint32_t>::max();
// Caps the candidates tried per position, trading some compression for time.
constexpr int kMaxChainSteps = 48;

struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
};

// A strict comparison gives ties to the smallest byte value. A byte value absent from the input
// has a count of 0 and is chosen, so then no literal needs doubling.
std::uint8_t LeastFrequentByte(const std::uint8_t* data, std::size_t bytes) {
    std::array<std::size_t, 256> counts{};
    for (std::size_t i = 0; i < bytes; ++i) ++counts[data[i]];
    std::size_t best = 0;
    for (std::size_t value = 1; value < counts.size(); ++value) {
        if (counts[value] < counts[best]) best = value;
    }
    return static_cast<std::uint8_t>(best);
}

// A table about the input's size: small inputs do not pay for clearing a large one.
unsigned HashBitsFor(std::size_t bytes) {
    unsigned bits = kMinHashBits;
    while (bits < kMaxHashBits && (std::size_t{1} << bits) < bytes) ++bits;
    return bits;
}

void StoreU32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

class LzEncoder {
  public:
    LzEncoder(const std::uint8_t* input, std::size_t bytes, std::uint8_t* output)
        : in_(input),
          size_(bytes),
          out_(output),
          hashBits_(HashBitsFor(bytes)),
          head_(std::size_t{1} << hashBits_, kNoPosition),
          chain_(bytes) {}

    std::size_t Run() {
        escape_ = LeastFrequentByte(in_, size_);
        std::uint8_t* const start = out_;
        // Header space is reserved now and filled last, because the compressed size is known only
        // after every code is written.
        out_ += kLzHeaderBytes;
        std::size_t position = 0;
        while (position < size_) {
            const Match match = FindMatch(position);
            if (match.length > 0) {
                EmitMatch(match);
                // Each matched position is hashed so that later matches can start inside this one.
                for (std::size_t i = 0; i < match.length; ++i) Insert(position + i);
                position += match.length;
            } else {
                EmitLiteral(in_[position]);
                Insert(position);
                ++position;
            }
        }
        const auto blockBytes = static_cast<std::uint32_t>(out_ - start);
        StoreU32(start, static_cast<std::uint32_t>(size_));
        StoreU32(start + 4, blockBytes);
        start[8] = escape_;
        return blockBytes;
    }

  private:
    // A multiplicative hash of the next 4 bytes, keeping the top hashBits_ bits as the table
    // index.
    std::uint32_t HashAt(const std::uint8_t* p) const {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        return (word * 2654435761u) >> (32 - hashBits_);
    }

    void Insert(std::size_t position) {
        // Positions too near the end to start a match are never hashed.
        if (position + kLzMinMatch > size_) return;
        const std::uint32_t hash = HashAt(in_ + position);
        chain_[position] = head_[hash];
        head_[hash] = static_cast<std::uint32_t>(position);
    }

    std::size_t FieldBytes(std::size_t distance) const {
        // A distance equal to the previous match's costs no field bytes, since the code can reuse
        // it.
        if (distance == previousDistance_ + 1) return 0;
        const std::size_t field = distance - 1;
        // Distance 300 gives field 299, which is at least 0x100, so it takes 2 bytes.
        return field < 0x100 ? 1 : field < 0x10000 ? 2 : 3;
    }

    // Bytes the match costs coded; a match is taken only when that is fewer than its length.
    std::size_t MatchCost(const Match& match) const {
        // The escape and the code byte make 2, plus a high length byte when the length code is 32
        // or more, plus the distance field.
        return 2 + (match.length - kLzMinMatch >= 32 ? 1 : 0) + FieldBytes(match.distance);
    }

    Match FindMatch(std::size_t position) const {
        Match best;
        if (position + kLzMinMatch > size_) return best;
        const std::size_t limit = std::min<std::size_t>(kLzMaxMatch, size_ - position);
        std::uint32_t candidate = head_[HashAt(in_ + position)];
        for (int step = 0; step < kMaxChainSteps && candidate != kNoPosition; ++step) {
            const std::size_t distance = position - candidate;
            // Chains run newest first, so distances only grow and the first one too far ends the
            // search.
            if (distance > kLzMaxDistance) break;
            std::size_t length = 0;
            while (length < limit && in_[candidate + length] == in_[position + length]) ++length;
            if (length >= kLzMinMatch && length > best.length) {
                best = {length, distance};
                // A match reaching the limit cannot be beaten, so the search stops.
                if (length == limit) break;
            }
            candidate = chain_[candidate];
        }
        // A match that costs at least as many bytes as it covers is dropped, and the position is
        // emitted as a literal.
        if (best.length > 0 && MatchCost(best) >= best.length) best = {};
        return best;
    }

    void EmitLiteral(std::uint8_t value) {
        *out_++ = value;
        // A literal equal to the escape is doubled, which the decoder reads back as one escape
        // byte.
        if (value == escape_) *out_++ = escape_;
    }

    void EmitMatch(const Match& match) {
        const std::size_t lengthCode = match.length - kLzMinMatch;
        const bool extended = lengthCode >= 32;
        std::size_t fieldBytes = FieldBytes(match.distance);
        // Bits 3 to 7 carry the low 5 bits of the length code, then the extended flag is added.
        // The low bits receive the distance mode below.
        std::uint32_t value =
            static_cast<std::uint32_t>((lengthCode & 31) << 3) | (extended ? kLzExtendedLength : 0);
        // The one value a code byte cannot carry (255) is avoided by spelling the distance out.
        if (fieldBytes == 0 && (value | kLzReuseDistance) > kLzMaxCodeValue) {
            const std::size_t field = match.distance - 1;
            fieldBytes = field < 0x100 ? 1 : field < 0x10000 ? 2 : 3;
        }
        value |= fieldBytes == 0 ? kLzReuseDistance : static_cast<std::uint32_t>(fieldBytes - 1);
        *out_++ = escape_;
        *out_++ = static_cast<std::uint8_t>(value < escape_ ? value : value + 1);
        if (extended) *out_++ = static_cast<std::uint8_t>(lengthCode >> kLzLengthLowBits);
        const std::size_t field = match.distance - 1;
        for (std::size_t i = 0; i < fieldBytes; ++i) *out_++ = static_cast<std::uint8_t>(field >> (8 * i));
        // Remembered so that the next match can reuse it, as the decoder's previousDistance does.
        previousDistance_ = match.distance;
    }

    const std::uint8_t* in_;
    std::size_t size_;
    std::uint8_t* out_;
    std::uint8_t escape_ = 0;
    std::size_t previousDistance_ = 0;
    unsigned hashBits_;
    std::vector<std::uint32_t> head_;
    std::vector<std::uint32_t> chain_;
};

}  // namespace

std::size_t MaxLzBlockBytes(std::size_t inputBytes) {
    // A literal costs 2 bytes only when it equals the escape, which as the least frequent value
    // occurs at most inputBytes / 256 times. The fixed 16 bytes add slack.
    return kLzHeaderBytes + inputBytes + inputBytes / 256 + 16;
}

std::size_t EncodeLzBlock(const void* input, std::size_t inputBytes, void* output) {
    // Larger inputs are refused, so positions stay below kNoPosition and the sizes fit the
    // header's 32-bit fields.
    if (inputBytes > std::numeric_limits<std::uint32_t>::max() / 2) return 0;
    LzEncoder encoder(static_cast<const std::uint8_t*>(input), inputBytes,
                      static_cast<std::uint8_t*>(output));
    return encoder.Run();
}

}  // namespace vorna
