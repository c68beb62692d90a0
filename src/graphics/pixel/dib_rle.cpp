// Run-length decoding of bitmap data (see dib_rle.h for the bounds it keeps).
#include "graphics/pixel/dib_rle.h"

#include <algorithm>

namespace vorna {

namespace {

constexpr int kEndOfLine = 0;
constexpr int kEndOfBitmap = 1;
constexpr int kDelta = 2;

// Tracks the write position through the image. row_ counts decoded rows and is turned into a
// top-down y only when a pixel is put.
class RleCursor {
  public:
    RleCursor(int width, int height, bool topDown, const RLESINK& sink)
        : width_(width), height_(height), topDown_(topDown), sink_(sink) {}

    bool InImage() const { return row_ < height_; }

    // Pixels at or past the right edge are dropped and x_ stops at width_. cut_ records that at
    // least one pixel was dropped there.
    void Put(int index) {
        if (x_ < width_ && row_ < height_)
            sink_.put(sink_.context, x_, topDown_ ? row_ : height_ - 1 - row_, index);
        cut_ = cut_ || x_ == width_;
        x_ = std::min(x_ + 1, width_);
    }

    bool Cut() const { return cut_; }

    void NextLine() {
        x_ = 0;
        ++row_;
    }

    // Deltas are clamped to the image, so a delta past the bottom ends decoding through InImage.
    void Move(int dx, int dy) {
        x_ = std::min(x_ + dx, width_);
        row_ = std::min(row_ + dy, height_);
    }

  private:
    int width_;
    int height_;
    bool topDown_;
    const RLESINK& sink_;
    int x_ = 0;
    int row_ = 0;
    bool cut_ = false;
};

// At 4 bits even pixels take the high nibble and odd pixels the low one.
int NibbleOrByte(int bitCount, int byte, int pixel) {
    if (bitCount == 8) return byte;
    return pixel % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

}  // namespace

bool DecodeDibRle(const std::uint8_t* data, std::int64_t size, int bitCount, int width, int height,
                  bool topDown, const RLESINK& sink) {
    RleCursor cursor(width, height, topDown, sink);
    std::int64_t pos = 0;
    // Each record is two bytes, a count and a value. A count of 0 turns the value into an escape
    // code.
    while (pos + 2 <= size && cursor.InImage()) {
        const int count = data[pos];
        const int value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) cursor.Put(NibbleOrByte(bitCount, value, i));
            continue;
        }
        if (value == kEndOfLine) {
            cursor.NextLine();
        } else if (value == kEndOfBitmap) {
            return cursor.Cut();
        } else if (value == kDelta) {
            if (pos + 2 > size) return cursor.Cut();
            cursor.Move(data[pos], data[pos + 1]);
            pos += 2;
        } else {
            // A literal of value pixels. For example, 5 pixels at 4 bits take 3 bytes, and the
            // position advances by 4 because literals end on a two-byte boundary.
            const std::int64_t bytes = bitCount == 8 ? value : (value + 1) / 2;
            if (pos + bytes > size) return cursor.Cut();
            for (int i = 0; i < value; ++i) {
                cursor.Put(NibbleOrByte(bitCount, data[pos + (bitCount == 8 ? i : i / 2)], i));
            }
            pos += (bytes + 1) & ~std::int64_t{1};
        }
    }
    return cursor.Cut();
}

}  // namespace vorna
