// Truevision TGA: colour-mapped (types 1, 9) and true-colour (types 2, 10) images of 16, 24 or 32 bits,
// raw or run-length coded, in any of the four row and column orders.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/log/log.h"
#include "graphics/image/image_readers.h"
#include "graphics/image/image_stream.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// The fixed header that every file opens with; ParseHeader reads all 18 bytes of it.
constexpr std::size_t kHeaderSize = 18;
// The footer fills the last 26 bytes: a four-byte field at its start, the 16 signature characters
// from offset 8, then two more bytes.
constexpr std::size_t kFooterSize = 26;
constexpr std::size_t kFooterSignatureOffset = 8;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE";
// Each side must lie in 1..8192, so the largest image is 8192 × 8192 × 4 = 268435456 bytes and a
// row pitch is at most 32768, both within int.
constexpr int kMaxTgaSide = 8192;
// One entry for each value of a one-byte index, so an index can never point past the table.
constexpr int kColorMapEntries = 256;
// Descriptor bits: 0x10 set means columns run right to left, and 0x20 set means rows run top down.
// Reorder turns the other orders into top-down rows.
constexpr std::uint8_t kRightToLeft = 0x10;
constexpr std::uint8_t kTopDown = 0x20;
// In a packet header the top bit picks a run of one repeated value, and the low seven bits hold
// the count minus one, so a packet covers 1..128 values.
constexpr std::uint8_t kRunPacket = 0x80;
// Used only as a lower bound, since no packet covers more than 128 pixels.
constexpr int kMaxRunPixels = 128;

// Header fields in file order; the one-byte fields are widened to int, and descriptor keeps its
// raw bits.
struct TGAHEADER {
    int idLength;
    int colorMapType;
    int type;
    int colorMapFirst;
    int colorMapLength;
    int colorMapEntryBits;
    int xOrigin, yOrigin;
    int width, height;
    int pixelBits;
    std::uint8_t descriptor;
};

// Bytes 0, 1, 2, 7, 16 and 17 are single-byte fields, and the two-byte fields start at offsets 3,
// 5, 8, 10, 12 and 14.
TGAHEADER ParseHeader(const std::uint8_t* h) {
    return TGAHEADER{h[0],        h[1],         h[2],         Le16(h + 3),  Le16(h + 5), h[7],
                     Le16(h + 8), Le16(h + 10), Le16(h + 12), Le16(h + 14), h[16],       h[17]};
}

// Type 1 is raw and 9 is run-length colour-mapped data; 2 and 10 are their true-colour
// counterparts.
bool IsColorMapped(const TGAHEADER& h) {
    return h.type == 1 || h.type == 9;
}
bool IsRunLength(const TGAHEADER& h) {
    return h.type == 9 || h.type == 10;
}

// Leaves the stream at its end, or wherever a failed step stopped. A file shorter than 26 bytes, a
// missing signature or a non-zero first field all count as no footer.
bool HasFooter(STREAMSOURCE* source) {
    std::uint8_t footer[kFooterSize];
    const bool present = SeekTo(source, -static_cast<std::int64_t>(kFooterSize), kSeekEnd) &&
                         ReadExactly(source, footer, sizeof(footer)) &&
                         std::memcmp(footer + kFooterSignatureOffset, kFooterSignature, 16) == 0 &&
                         Le32(footer) == 0;
    return present;
}

// Only 16, 24 and 32 bits get here, because IsAccepted refuses the rest. 16-bit pixels take five
// bits each of red, green and blue, with no alpha mask.
void SetFormat(int pixelBits, PIXELFORMAT* format) {
    if (pixelBits == 16) MakeFormatFromMasks(format, 16, 0x7C00, 0x03E0, 0x001F, 0, 0, 0, 0);
    if (pixelBits == 24) MakeFormatRGB24(format);
    if (pixelBits == 32) MakeFormatARGB8(format);
}

// How many of the colour map's entries fit the 256-entry table from its first entry on.
int FittingColorMapEntries(const TGAHEADER& h) {
    // The first entry's distance to the table's end, kept within 0..colorMapLength. First 250 with
    // 10 entries gives 6, first 0 with 300 gives 256, and a first entry of 256 or more gives 0.
    return std::clamp(kColorMapEntries - h.colorMapFirst, 0, h.colorMapLength);
}

// The colour map as a 256-entry table; entries past the table are skipped in the data.
bool ReadColorMap(STREAMSOURCE* source, const TGAHEADER& h, int entryBytes, std::uint8_t* table) {
    const int fitting = FittingColorMapEntries(h);
    if (fitting < h.colorMapLength) {
        WriteLogText("ＴＧＡのカラーマップが２５６色の範囲を超えていたので超えた分は読み飛ばしました\n");
    }
    // The fitting entries land at their own index. Because fitting is 0 once colorMapFirst reaches
    // 256 and entryBytes is at most 4, the write stays inside 256 × 4 bytes.
    if (fitting > 0 && !ReadExactly(source, table + h.colorMapFirst * entryBytes,
                                    static_cast<std::size_t>(fitting) * entryBytes)) {
        return false;
    }
    // Skips the entries that did not fit, so the stream stands at the pixel data: first 250 with
    // 10 three-byte entries reads 18 bytes and skips 12.
    return SeekTo(source, std::int64_t{h.colorMapLength - fitting} * entryBytes, kSeekCurrent);
}

// Indices the colour map does not cover take the table's zero entries; the image is damaged, and says so.
void ReportIndicesOutsideMap(const TGAHEADER& h, const std::uint8_t* indices, std::int64_t count) {
    // Only entries first..end-1 were filled, and every other index reads a zeroed entry; this is
    // only logged, never refused.
    const int first = h.colorMapFirst;
    const int end = first + FittingColorMapEntries(h);
    const bool outside = std::any_of(indices, indices + count,
                                     [&](std::uint8_t index) { return index < first || index >= end; });
    if (outside) WriteLogText("ＴＧＡの画素の色番号がカラーマップの範囲外だったので０の色にしました\n");
}

// Run-length packets into count values of valueBytes; stops at the end of the data. Values not reached
// stay zero. True when the last packet ran past the image and was cut.
bool DecodeRuns(const std::uint8_t* data, std::int64_t size, int valueBytes, std::uint8_t* out,
                std::int64_t count) {
    std::int64_t pos = 0;
    std::int64_t produced = 0;
    // Stops when every value is produced or when the data runs out. Values not reached keep the
    // zeros the caller's buffer was allocated with.
    while (produced < count && pos < size) {
        const int header = data[pos++];
        // Low seven bits plus one: header 0x83 is a run of 4 values, and header 0x05 is a raw
        // packet of 6.
        const std::int64_t packet = (header & 0x7F) + 1;
        // Clipped to what the image still needs, so out is never written past count values.
        const std::int64_t run = std::min(packet, count - produced);
        if (header & kRunPacket) {
            // A packet cut short by the end of the data ends decoding with false, which is not
            // told apart from a clean end.
            if (pos + valueBytes > size) return false;
            for (std::int64_t i = 0; i < run; ++i)
                std::memcpy(out + (produced + i) * valueBytes, data + pos, valueBytes);
            pos += valueBytes;
        } else {
            // All of a raw packet's values follow its header, so the position moves past every one
            // of them even when only run of them were copied.
            const std::int64_t bytes = packet * valueBytes;
            if (pos + bytes > size) return false;
            std::memcpy(out + produced * valueBytes, data + pos, static_cast<std::size_t>(run * valueBytes));
            pos += bytes;
        }
        produced += run;
        // With count 5 and 3 already produced, header 0x83 gives a packet of 4 but a run of 2;
        // produced reaches 5 and true reports the cut.
        if (run < packet) return true;
    }
    return false;
}

// Reads every byte from the current position to the end into one buffer, less the footer when one
// was found, then decodes from memory.
bool ReadRunLengthData(STREAMSOURCE* source, bool footer, int valueBytes, std::uint8_t* out,
                       std::int64_t count) {
    std::int64_t size = BytesLeft(source);
    if (footer) size -= kFooterSize;
    // Negative when the current position lies inside the 26 footer bytes.
    if (size < 0) return false;
    auto* data = static_cast<std::uint8_t*>(AllocImageMemory(static_cast<std::size_t>(size)));
    if (!data) return false;
    const bool ok = ReadExactly(source, data, static_cast<std::size_t>(size));
    // Only the read decides success; a cut-off last packet is logged, and the pixels decoded so
    // far are kept.
    if (ok && DecodeRuns(data, size, valueBytes, out, count))
        WriteLogText("ＴＧＡのランレングスデータが画像の範囲を超えていたので切り詰めました\n");
    FreeTrackedMemory(data);
    return ok;
}

bool ReadIndexedPixels(STREAMSOURCE* source, const TGAHEADER& h, bool footer, int pixelBytes,
                       const std::uint8_t* table, std::uint8_t* pixels) {
    // One byte per index whatever pixelBits says. The buffer is zeroed, so indices past short
    // run-length data pick entry 0.
    const std::int64_t count = std::int64_t{h.width} * h.height;
    auto* indices = static_cast<std::uint8_t*>(AllocImageMemoryZeroed(static_cast<std::size_t>(count)));
    if (!indices) return false;
    const bool ok = IsRunLength(h) ? ReadRunLengthData(source, footer, 1, indices, count)
                                   : ReadExactly(source, indices, static_cast<std::size_t>(count));
    if (ok) ReportIndicesOutsideMap(h, indices, count);
    // Each pixel copies pixelBytes from its table entry, where pixelBytes comes from the colour
    // map entry size.
    for (std::int64_t i = 0; ok && i < count; ++i) {
        std::memcpy(pixels + i * pixelBytes, table + indices[i] * pixelBytes, pixelBytes);
    }
    FreeTrackedMemory(indices);
    return ok;
}

// Rows bottom-up or columns right to left become top-down, left-to-right rows.
bool Reorder(const TGAHEADER& h, int pixelBytes, std::uint8_t** pixels) {
    // A clear top-down bit means rows are stored bottom-up and must be flipped, and a set
    // right-to-left bit flips columns. Top-down, left-to-right data needs no copy.
    const bool flipRows = !(h.descriptor & kTopDown);
    const bool flipColumns = (h.descriptor & kRightToLeft) != 0;
    if (!flipRows && !flipColumns) return true;
    const std::size_t pitch = static_cast<std::size_t>(h.width) * pixelBytes;
    // Writes into a fresh buffer, then frees the caller's and replaces it. With height 4, output
    // row 0 comes from stored row 3.
    auto* out = static_cast<std::uint8_t*>(AllocImageMemory(pitch * h.height));
    if (!out) return false;
    for (int y = 0; y < h.height; ++y) {
        const std::uint8_t* from = *pixels + (flipRows ? h.height - 1 - y : y) * pitch;
        std::uint8_t* to = out + y * pitch;
        for (int x = 0; x < h.width; ++x) {
            std::memcpy(to + x * pixelBytes, from + (flipColumns ? h.width - 1 - x : x) * pixelBytes,
                        pixelBytes);
        }
    }
    FreeTrackedMemory(*pixels);
    *pixels = out;
    return true;
}

// Passes only the four types this reader knows, an origin of (0, 0), sides of 1..8192 and an entry
// or pixel size of 16, 24 or 32 bits.
bool IsAccepted(const TGAHEADER& h, int pixelBits) {
    const bool knownType = h.type == 1 || h.type == 2 || h.type == 9 || h.type == 10;
    return knownType && h.xOrigin == 0 && h.yOrigin == 0 && h.width > 0 && h.height > 0 &&
           h.width <= kMaxTgaSide && h.height <= kMaxTgaSide &&
           (pixelBits == 16 || pixelBits == 24 || pixelBits == 32);
}

// The least data the pixels can come from, so that a short file is refused before anything is allocated.
std::int64_t MinimumDataSize(const TGAHEADER& h, int pixelBytes) {
    const std::int64_t count = std::int64_t{h.width} * h.height;
    // 128 pixels can fit one packet, so 256 × 256 run-length pixels need at least 512 bytes. Raw
    // colour-mapped pixels take one index byte each, and raw true-colour pixels take pixelBytes
    // each.
    if (IsRunLength(h)) return count / kMaxRunPixels;
    return count * (IsColorMapped(h) ? 1 : pixelBytes);
}

bool ReadPixels(STREAMSOURCE* source, const TGAHEADER& h, bool footer, int pixelBytes, std::uint8_t* pixels) {
    const std::int64_t count = std::int64_t{h.width} * h.height;
    if (IsColorMapped(h)) {
        // Zeroed so entries the map does not set read as zero; 4 bytes per entry covers the
        // largest, 32-bit entry.
        std::uint8_t table[kColorMapEntries * 4] = {};
        return ReadColorMap(source, h, pixelBytes, table) &&
               ReadIndexedPixels(source, h, footer, pixelBytes, table, pixels);
    }
    // A true-colour image can still carry a colour map, and its bytes are skipped: 256 entries of
    // 24 bits are 768 bytes.
    if (h.colorMapType == 1 &&
        !SeekTo(source, std::int64_t{h.colorMapLength} * h.colorMapEntryBits / 8, kSeekCurrent)) {
        return false;
    }
    if (IsRunLength(h)) return ReadRunLengthData(source, footer, pixelBytes, pixels, count);
    return ReadExactly(source, pixels, static_cast<std::size_t>(count * pixelBytes));
}

}  // namespace

int ReadTgaImage(STREAMSOURCE* source, PIXELIMAGE* image) {
    // Checked before the header because the check moves the stream to its end; the seek to 0 that
    // follows puts it back.
    const bool footer = HasFooter(source);
    std::uint8_t raw[kHeaderSize];
    if (!SeekTo(source, 0) || !ReadExactly(source, raw, sizeof(raw))) return -1;
    const TGAHEADER h = ParseHeader(raw);
    // A colour-mapped image's pixels take the size of its map entries, not of its one-byte
    // indices.
    const int pixelBits = IsColorMapped(h) ? h.colorMapEntryBits : h.pixelBits;
    // The ID field follows the header and is skipped unread.
    if (!IsAccepted(h, pixelBits) || !SeekTo(source, h.idLength, kSeekCurrent)) return -1;
    const int pixelBytes = pixelBits / 8;
    if (BytesLeft(source) < MinimumDataSize(h, pixelBytes)) return -1;
    const std::size_t size = static_cast<std::size_t>(h.width) * h.height * pixelBytes;
    // Zeroed so pixels that short run-length data never reaches stay zero.
    auto* pixels = static_cast<std::uint8_t*>(AllocImageMemoryZeroed(size));
    if (!pixels) return -1;
    // On failure the pixel buffer is freed and image is left as it was.
    if (!ReadPixels(source, h, footer, pixelBytes, pixels) || !Reorder(h, pixelBytes, &pixels)) {
        FreeTrackedMemory(pixels);
        return -1;
    }
    // On success image takes the pixel buffer, with rows top-down at a pitch of width ×
    // pixelBytes.
    SetFormat(pixelBits, &image->format);
    image->width = h.width;
    image->height = h.height;
    image->pitch = h.width * pixelBytes;
    image->pixels = pixels;
    return 0;
}

}  // namespace vorna
