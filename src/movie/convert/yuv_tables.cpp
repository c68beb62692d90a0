/*
 * Converts decoded three-plane movie pictures into opaque 32-bit pixels. BuildYuvToRgbTables fills
 * g_yuvTables with per-value products and a clamp table, and must have run before the table paths
 * are used. ConvertYuvPlanesToXrgb checks the destination and picks a path. It uses 2 × 2 blocks
 * when chroma is subsampled on both axes and the picture starts at even coordinates. It uses
 * per-pixel table lookups when the picture starts at an odd coordinate, and a floating-point
 * formula for any other subsampling.
 */
#include "movie/convert/yuv_tables.h"

#include <algorithm>

namespace vorna {

YUVTOBGRTABLES g_yuvTables;

namespace {

constexpr int kLumaBlack = 16;
constexpr int kChromaZero = 128;
// 14 fraction bits: 19070 / 16384 ≈ 1.164, the same multiplier as kLumaFactor below.
constexpr std::int32_t kLumaScale = 19070;
constexpr std::int32_t kVToRedScale = 26148;
constexpr std::int32_t kUToGreenScale = -6406;
constexpr std::int32_t kVToGreenScale = -13320;
constexpr std::int32_t kUToBlueScale = 33062;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// The layouts other than 4:2:0 are rare enough that they take the plain formula per pixel.
constexpr double kLumaFactor = 1.164;
constexpr double kVToRedFactor = 1.596;
constexpr double kUToGreenFactor = -0.391;
constexpr double kVToGreenFactor = -0.813;
constexpr double kUToBlueFactor = 2.018;

// The index is sum / 16384 + 512; byte inputs keep the quotient between -276 and 534, inside the
// table. E.g. y 235, v 240: 219 × 19070 + 112 × 26148 = 7104906, quotient 433, entry 945, red 255.
inline std::uint32_t ClampChannel(std::int32_t sum) {
    // Division, not a shift: negative sums truncate toward zero as the tables were designed for.
    return g_yuvTables.clamp[sum / (1 << kYuvTableShift) - kYuvClampLow];
}

inline std::uint32_t TablePixel(std::int32_t luma, std::int32_t red, std::int32_t green, std::int32_t blue) {
    return kOpaque | ClampChannel(luma + red) << 16 | ClampChannel(luma + green) << 8 |
           ClampChannel(luma + blue);
}

inline std::uint32_t* DestRow(PIXELIMAGE* dest, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dest->pixels) +
                                            static_cast<std::int64_t>(y) * dest->pitch);
}

// One or two picture rows that share a chroma row, two pixels per chroma sample.
void ConvertRowPair(const std::uint8_t* lumaTop, const std::uint8_t* lumaBottom, const std::uint8_t* u,
                    const std::uint8_t* v, std::uint32_t* top, std::uint32_t* bottom, int width) {
    // Chroma terms are looked up once per column pair and shared by up to four pixels.
    const YUVTOBGRTABLES& t = g_yuvTables;
    for (int x = 0; x < width; x += 2) {
        const std::int32_t red = t.vToRed[v[x >> 1]];
        const std::int32_t green = t.uToGreen[u[x >> 1]] + t.vToGreen[v[x >> 1]];
        const std::int32_t blue = t.uToBlue[u[x >> 1]];
        // With an odd width, the last column has no right neighbour.
        const bool pair = x + 1 < width;
        top[x] = TablePixel(t.luma[lumaTop[x]], red, green, blue);
        if (pair) top[x + 1] = TablePixel(t.luma[lumaTop[x + 1]], red, green, blue);
        if (bottom == nullptr) continue;
        bottom[x] = TablePixel(t.luma[lumaBottom[x]], red, green, blue);
        if (pair) bottom[x + 1] = TablePixel(t.luma[lumaBottom[x + 1]], red, green, blue);
    }
}

const std::uint8_t* PlaneAt(const std::uint8_t* plane, std::int32_t stride, int x, int y) {
    return plane + static_cast<std::int64_t>(y) * stride + x;
}

// 4:2:0 with the picture on a chroma sample's corner: each chroma sample is looked up once per 2 x 2 block.
void ConvertAlignedBlocks(const YUVPLANES& p, PIXELIMAGE* dest) {
    // Halving the even picture position gives the chroma sample at its corner.
    const int chromaX = p.pictureX >> 1;
    const int chromaY = p.pictureY >> 1;
    for (int y = 0; y < p.height; y += 2) {
        const bool twoRows = y + 1 < p.height;
        ConvertRowPair(PlaneAt(p.luma, p.lumaStride, p.pictureX, p.pictureY + y),
                       twoRows ? PlaneAt(p.luma, p.lumaStride, p.pictureX, p.pictureY + y + 1) : nullptr,
                       PlaneAt(p.u, p.chromaStride, chromaX, chromaY + (y >> 1)),
                       PlaneAt(p.v, p.chromaStride, chromaX, chromaY + (y >> 1)), DestRow(dest, y),
                       twoRows ? DestRow(dest, y + 1) : nullptr, p.width);
    }
}

// 4:2:0 with a picture offset that splits chroma samples: the same tables, the chroma looked up per pixel.
void ConvertUnalignedPixels(const YUVPLANES& p, PIXELIMAGE* dest) {
    const YUVTOBGRTABLES& t = g_yuvTables;
    for (int y = 0; y < p.height; ++y) {
        const int lumaY = p.pictureY + y;
        std::uint32_t* out = DestRow(dest, y);
        for (int x = 0; x < p.width; ++x) {
            const int lumaX = p.pictureX + x;
            // Chroma follows the absolute luma position: with pictureX 1, pixels 0 and 1 sit at
            // luma 1 and 2 and take chroma samples 0 and 1.
            const std::uint8_t u = *PlaneAt(p.u, p.chromaStride, lumaX >> 1, lumaY >> 1);
            const std::uint8_t v = *PlaneAt(p.v, p.chromaStride, lumaX >> 1, lumaY >> 1);
            out[x] = TablePixel(t.luma[*PlaneAt(p.luma, p.lumaStride, lumaX, lumaY)], t.vToRed[v],
                                t.uToGreen[u] + t.vToGreen[v], t.uToBlue[u]);
        }
    }
}

// Truncates toward zero before clamping: -0.7 gives 0 and 255.9 gives 255.
std::uint32_t FormulaChannel(double value) {
    return static_cast<std::uint32_t>(std::clamp(static_cast<int>(value), 0, 255));
}

// 4:2:2 and 4:4:4: each pixel takes the chroma sample that covers it.
void ConvertByFormula(const YUVPLANES& p, PIXELIMAGE* dest) {
    for (int y = 0; y < p.height; ++y) {
        const int lumaY = p.pictureY + y;
        std::uint32_t* out = DestRow(dest, y);
        for (int x = 0; x < p.width; ++x) {
            const int lumaX = p.pictureX + x;
            // Luma is measured from 16: with neutral chroma, 16 gives black and 235 gives 1.164 ×
            // 219 ≈ 254.9, truncated to 254.
            const double luma = kLumaFactor * (*PlaneAt(p.luma, p.lumaStride, lumaX, lumaY) - kLumaBlack);
            // Chroma positions shift by the plane's own subsampling, so with shifts 0 each pixel
            // reads its own chroma sample.
            const int u = *PlaneAt(p.u, p.chromaStride, lumaX >> p.shiftX, lumaY >> p.shiftY) - kChromaZero;
            const int v = *PlaneAt(p.v, p.chromaStride, lumaX >> p.shiftX, lumaY >> p.shiftY) - kChromaZero;
            out[x] = kOpaque | FormulaChannel(luma + kVToRedFactor * v) << 16 |
                     FormulaChannel(luma + kUToGreenFactor * u + kVToGreenFactor * v) << 8 |
                     FormulaChannel(luma + kUToBlueFactor * u);
        }
    }
}

}  // namespace

int BuildYuvToRgbTables() {
    YUVTOBGRTABLES& t = g_yuvTables;
    for (int i = kYuvClampLow; i <= kYuvClampHigh; ++i) {
        t.clamp[i - kYuvClampLow] = static_cast<std::uint8_t>(std::clamp(i, 0, 255));
    }
    for (int i = 0; i < 256; ++i) {
        // Each entry is (value - offset) × scale, so luma[16] and every chroma table at 128 are 0;
        // rebuilding writes the same values.
        t.luma[i] = (i - kLumaBlack) * kLumaScale;
        t.vToRed[i] = (i - kChromaZero) * kVToRedScale;
        t.uToGreen[i] = (i - kChromaZero) * kUToGreenScale;
        t.vToGreen[i] = (i - kChromaZero) * kVToGreenScale;
        t.uToBlue[i] = (i - kChromaZero) * kUToBlueScale;
    }
    return 0;
}

int ConvertYuvPlanesToXrgb(const YUVPLANES& planes, PIXELIMAGE* dest) {
    // A null or undersized destination is refused before anything is written.
    if (dest == nullptr || dest->pixels == nullptr || dest->width < planes.width ||
        dest->height < planes.height) {
        return -1;
    }
    // Only subsampling on both axes takes the table paths; any other shift pair uses the formula.
    const bool quarterChroma = planes.shiftX == 1 && planes.shiftY == 1;
    if (!quarterChroma) {
        ConvertByFormula(planes, dest);
    } else if ((planes.pictureX | planes.pictureY) & 1) {
        ConvertUnalignedPixels(planes, dest);
    } else {
        ConvertAlignedBlocks(planes, dest);
    }
    return 0;
}

}  // namespace vorna
