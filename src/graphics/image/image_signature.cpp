/*
 * Checks a header's leading bytes against each format's signature. Each test first makes sure
 * enough bytes were given, so a short buffer never matches and is never read past its length.
 * PNG's eight-byte check is left to libpng's png_sig_cmp.
 */
#include "graphics/image/image_signature.h"

#include <png.h>

#include <cstring>

namespace vorna {

namespace {

constexpr std::uint8_t kBmp[] = {'B', 'M'};
constexpr std::uint8_t kJpegStartOfImage[] = {0xFF, 0xD8};
constexpr std::uint8_t kBgra[] = {'B', 'G', 'R', 'A'};
// The reader takes the first three bytes of "DDS ".
constexpr std::uint8_t kDds[] = {'D', 'D', 'S'};
constexpr std::size_t kPngSignatureBytes = 8;

// N is the signature array's size, so the compared length follows the table: two bytes for BMP and
// JPEG, four for BGRA, three for DDS.
template <std::size_t N>
bool StartsWith(const std::uint8_t* head, std::size_t bytes, const std::uint8_t (&signature)[N]) {
    return bytes >= N && std::memcmp(head, signature, N) == 0;
}

}  // namespace

bool IsBmpSignature(const std::uint8_t* head, std::size_t bytes) {
    return StartsWith(head, bytes, kBmp);
}

bool IsJpegSignature(const std::uint8_t* head, std::size_t bytes) {
    return StartsWith(head, bytes, kJpegStartOfImage);
}

bool IsPngSignature(const std::uint8_t* head, std::size_t bytes) {
    return bytes >= kPngSignatureBytes && png_sig_cmp(head, 0, kPngSignatureBytes) == 0;
}

bool IsBgraSignature(const std::uint8_t* head, std::size_t bytes) {
    return StartsWith(head, bytes, kBgra);
}

bool IsDdsSignature(const std::uint8_t* head, std::size_t bytes) {
    return StartsWith(head, bytes, kDds);
}

bool HasImageSignature(const std::uint8_t* head, std::size_t bytes) {
    return IsBmpSignature(head, bytes) || IsJpegSignature(head, bytes) || IsPngSignature(head, bytes) ||
           IsBgraSignature(head, bytes) || IsDdsSignature(head, bytes);
}

}  // namespace vorna
