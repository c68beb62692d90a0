// The leading bytes by which the image readers know their formats. A file that starts with one of them is
// an image of that format, damaged or not: the readers check these before anything else, and graph
// loading never takes such a file for a movie.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorna {

// Enough leading bytes for every signature below.
inline constexpr std::size_t kImageSignatureBytes = 8;

bool IsBmpSignature(const std::uint8_t* head, std::size_t bytes);
bool IsJpegSignature(const std::uint8_t* head, std::size_t bytes);
bool IsPngSignature(const std::uint8_t* head, std::size_t bytes);
bool IsBgraSignature(const std::uint8_t* head, std::size_t bytes);
bool IsDdsSignature(const std::uint8_t* head, std::size_t bytes);
// Any of them (TGA files have no leading signature).
bool HasImageSignature(const std::uint8_t* head, std::size_t bytes);

}  // namespace vorna
