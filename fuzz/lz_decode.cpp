// Any block handed to the LZ decoder: it must neither read past the input nor write past an output of
// exactly the decoded size. Whatever the input, encoding it and decoding the result gives it back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/archive/lz.h"

namespace {

constexpr std::int64_t kMaxDecodedBytes = 1 << 22;

void DecodeAsGiven(const std::uint8_t* data, std::size_t size) {
    const std::int64_t decodedSize = vorna::DecodeLzBlock(data, size, nullptr, 0);
    if (decodedSize < 0 || decodedSize > kMaxDecodedBytes) return;
    std::vector<std::uint8_t> block(data, data + size);  // exactly sized, so an overread is caught
    std::vector<std::uint8_t> out(static_cast<std::size_t>(decodedSize));
    vorna::DecodeLzBlock(block.data(), block.size(), out.data(), out.size());
}

void RoundTrip(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> block(vorna::MaxLzBlockBytes(size));
    const std::size_t blockBytes = vorna::EncodeLzBlock(data, size, block.data());
    std::vector<std::uint8_t> out(size);
    if (vorna::DecodeLzBlock(block.data(), blockBytes, out.data(), out.size()) !=
            static_cast<std::int64_t>(size) ||
        (size > 0 && std::memcmp(out.data(), data, size) != 0)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodeAsGiven(data, size);
    RoundTrip(data, size);
    return 0;
}
