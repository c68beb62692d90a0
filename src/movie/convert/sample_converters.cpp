/*
 * Converts packed YUV frame samples into opaque 32-bit pixels, addressing each destination row by
 * its pitch. Planar and semi-planar layouts go through ConvertRunRow, which gives each run of
 * pixels one chroma sample; interleaved pair layouts go through ConvertPairs with a table of byte
 * offsets. Both build a sample's chroma terms once and add them to each pixel's scaled luma.
 */
#include "movie/convert/sample_converters.h"

namespace vorna {

namespace {

// 15 fraction bits: kOne is 1.0 and each factor is a multiplier times kOne, e.g. 45940 / 32768 ≈
// 1.402.
constexpr int kFractionBits = 15;
constexpr std::int32_t kOne = 1 << kFractionBits;
constexpr std::int32_t kVToRed = 45940;
constexpr std::int32_t kUToGreen = 11272;
constexpr std::int32_t kVToGreen = 23396;
constexpr std::int32_t kUToBlue = 58064;
constexpr std::int32_t kChromaZero = 128;
constexpr std::int32_t kLargest = 255 * kOne;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// The chroma part of one sample, shared by every pixel the sample covers.
struct CHROMATERMS {
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};

// Centring on kChromaZero makes 128 neutral: u = v = 128 gives zero terms, so all three channels
// equal y, a grey.
inline CHROMATERMS MakeChromaTerms(std::uint8_t u, std::uint8_t v) {
    const std::int32_t cu = u - kChromaZero;
    const std::int32_t cv = v - kChromaZero;
    return CHROMATERMS{cv * kVToRed, -cu * kUToGreen - cv * kVToGreen, cu * kUToBlue};
}

// Clamps, then drops the fraction; e.g. y = 200, v = 255 gives red 6553600 + 127 × 45940 =
// 12387980, above 8355840, so red is 255.
inline std::uint32_t Channel(std::int32_t sum) {
    if (sum < 0) return 0;
    if (sum > kLargest) return 255;
    return static_cast<std::uint32_t>(sum) >> kFractionBits;
}

inline std::uint32_t Pixel(std::uint8_t y, const CHROMATERMS& c) {
    const std::int32_t luma = y * kOne;
    return kOpaque | Channel(luma + c.red) << 16 | Channel(luma + c.green) << 8 | Channel(luma + c.blue);
}

inline std::uint32_t* DestRow(PIXELIMAGE* dest, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dest->pixels) +
                                            static_cast<std::int64_t>(y) * dest->pitch);
}

// Chroma counts round up: a width of 5 takes 3 half samples or 2 quarter samples.
int HalfUp(int size) {
    return (size + 1) / 2;
}

int QuarterUp(int size) {
    return (size + 3) / 4;
}

// Where one chroma row's U and V samples lie and how far apart successive samples are.
struct CHROMAROW {
    const std::uint8_t* u;
    const std::uint8_t* v;
    int step;
};

// A luma row whose pixels take their chroma in runs of (1 << runShift) from the chroma row.
void ConvertRunRow(const std::uint8_t* luma, const CHROMAROW& chroma, int runShift, int width,
                   std::uint32_t* out) {
    const int run = 1 << runShift;
    for (int x = 0; x < width; x += run) {
        // With run shift 1 and step 2, as for NV12, x = 6 reads U at byte 6 and V at byte 7 of the
        // chroma row.
        const int sample = (x >> runShift) * chroma.step;
        const CHROMATERMS terms = MakeChromaTerms(chroma.u[sample], chroma.v[sample]);
        // The last run stops at width, so with an odd width the final sample covers one pixel.
        const int end = x + run < width ? x + run : width;
        for (int i = x; i < end; ++i) out[i] = Pixel(luma[i], terms);
    }
}

// Rows of Y0 U Y1 V in some order: the offsets of the four bytes within each group.
struct PAIRLAYOUT {
    int y0;
    int u;
    int y1;
    int v;
};

int ConvertPairs(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest,
                 const PAIRLAYOUT& layout) {
    // Each row holds HalfUp(width) four-byte groups, so with an odd width the last group's second
    // luma byte is stepped over.
    const std::int64_t rowBytes = 4 * static_cast<std::int64_t>(HalfUp(width));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = data + y * rowBytes;
        std::uint32_t* out = DestRow(dest, y);
        for (int x = 0; x < width; x += 2) {
            const std::uint8_t* group = row + x * 2;
            const CHROMATERMS terms = MakeChromaTerms(group[layout.u], group[layout.v]);
            out[x] = Pixel(group[layout.y0], terms);
            if (x + 1 < width) out[x + 1] = Pixel(group[layout.y1], terms);
        }
    }
    return 0;
}

}  // namespace

// Luma plus two chroma planes rounded up on both axes: 5 × 3 gives 15 + 2 × 3 × 2 = 27 bytes.
std::int64_t YV12SampleBytes(int width, int height) {
    return static_cast<std::int64_t>(width) * height +
           2 * static_cast<std::int64_t>(HalfUp(width)) * HalfUp(height);
}

// Full-height chroma, two bytes per quarter-width sample: 5 × 3 gives 15 + 2 × 2 × 3 = 27 bytes.
std::int64_t NV11SampleBytes(int width, int height) {
    return static_cast<std::int64_t>(width) * height +
           2 * static_cast<std::int64_t>(QuarterUp(width)) * height;
}

std::int64_t PackedPairSampleBytes(int width, int height) {
    return 4 * static_cast<std::int64_t>(HalfUp(width)) * height;
}

int ConvertYV12ToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest) {
    const int chromaWidth = HalfUp(width);
    const std::uint8_t* vPlane = data + static_cast<std::int64_t>(width) * height;
    const std::uint8_t* uPlane = vPlane + static_cast<std::int64_t>(chromaWidth) * HalfUp(height);
    for (int y = 0; y < height; ++y) {
        const std::int64_t chromaRow = static_cast<std::int64_t>(y / 2) * chromaWidth;
        ConvertRunRow(data + static_cast<std::int64_t>(y) * width,
                      CHROMAROW{uPlane + chromaRow, vPlane + chromaRow, 1}, 1, width, DestRow(dest, y));
    }
    return 0;
}

int ConvertNV12ToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest) {
    const std::int64_t pairRowBytes = 2 * static_cast<std::int64_t>(HalfUp(width));
    const std::uint8_t* pairs = data + static_cast<std::int64_t>(width) * height;
    for (int y = 0; y < height; ++y) {
        // U and V alternate in one plane, so V sits one byte after U and samples are two bytes
        // apart.
        const std::uint8_t* row = pairs + (y / 2) * pairRowBytes;
        ConvertRunRow(data + static_cast<std::int64_t>(y) * width, CHROMAROW{row, row + 1, 2}, 1, width,
                      DestRow(dest, y));
    }
    return 0;
}

int ConvertNV11ToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest) {
    const std::int64_t pairRowBytes = 2 * static_cast<std::int64_t>(QuarterUp(width));
    const std::uint8_t* pairs = data + static_cast<std::int64_t>(width) * height;
    for (int y = 0; y < height; ++y) {
        // There is a chroma row per luma row but one sample per four pixels, hence run shift 2.
        const std::uint8_t* row = pairs + y * pairRowBytes;
        ConvertRunRow(data + static_cast<std::int64_t>(y) * width, CHROMAROW{row, row + 1, 2}, 2, width,
                      DestRow(dest, y));
    }
    return 0;
}

int ConvertYUY2ToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest) {
    return ConvertPairs(data, width, height, dest, PAIRLAYOUT{0, 1, 2, 3});
}

int ConvertUYVYToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest) {
    return ConvertPairs(data, width, height, dest, PAIRLAYOUT{1, 0, 3, 2});
}

int ConvertYVYUToPixelImage(const std::uint8_t* data, int width, int height, PIXELIMAGE* dest) {
    return ConvertPairs(data, width, height, dest, PAIRLAYOUT{0, 3, 2, 1});
}

}  // namespace vorna
