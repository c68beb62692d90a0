// Run-length decoding of 4- and 8-bit bitmap data. Every run, literal and delta is checked against the
// data and the image: pixels past the right edge are dropped, and decoding stops where the data ends or
// the position leaves the image, so a damaged stream yields a partial image and nothing outside it.
#pragma once

#include <cstdint>

namespace vorna {

struct RLESINK {
    void* context;
    // Called once for every decoded pixel inside the image; y counts from the top.
    void (*put)(void* context, int x, int y, int index);
};

// True when a run or literal reached past the right edge and was cut there.
bool DecodeDibRle(const std::uint8_t* data, std::int64_t size, int bitCount, int width, int height,
                  bool topDown, const RLESINK& sink);

}  // namespace vorna
