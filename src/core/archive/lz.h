// The engine's LZ compression: a 9-byte header (decoded size, compressed size including the header, the
// escape byte), then literal bytes and escape-introduced matches.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna {

inline constexpr std::size_t kLzHeaderBytes = 9;

// With a null output: the decoded size from the header. Otherwise decodes into output, which holds
// outputBytes; returns the decoded size, or -1 when the block is malformed: its header does not fit in
// blockBytes, its coded bytes would write past the decoded size or copy from before the output's start,
// or they end inside a code or before the decoded size is reached. Never reads past blockBytes.
std::int64_t DecodeLzBlock(const void* block, std::size_t blockBytes, void* output, std::size_t outputBytes);

// The most bytes a block of blockBytes can decode to, so that a size claimed by a header can be judged
// before anything is allocated for it.
std::uint64_t MaxLzDecodedBytes(std::size_t blockBytes);

// The bytes EncodeLzBlock may need for an input of inputBytes.
std::size_t MaxLzBlockBytes(std::size_t inputBytes);
// Compresses input into output (MaxLzBlockBytes(inputBytes) bytes); returns the block's size, or 0 when
// the input is too large for the header's 32-bit sizes.
std::size_t EncodeLzBlock(const void* input, std::size_t inputBytes, void* output);

}  // namespace vorna
