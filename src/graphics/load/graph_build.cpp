// Graphs built from loaded images. The colour key can become alpha: key-coloured pixels turn transparent
// and take the colour of a neighbour that is not the key, so that filtered edges do not fade into the
// key colour.
#include "graphics/load/graph_build.h"

#include "core/log/log.h"
#include "graphics/graph/graph_queries.h"
#include "graphics/pixel/pixel_image_ops.h"
#include "graphics/transfer/pixel_transfer.h"
#include "softrender/pixel/pixel_format.h"

namespace vorna {

namespace {

constexpr int kOpaque = 255;
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

struct RGB {
    int red;
    int green;
    int blue;
};

RGB SplitRgb(std::uint32_t rgb) {
    return RGB{static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
               static_cast<int>(rgb & 0xFF)};
}

bool IsKey(const RGB& color, const RGB& key) {
    return color.red == key.red && color.green == key.green && color.blue == key.blue;
}

RGB ReadRgb(PIXELIMAGE* image, int x, int y, int* alpha) {
    RGB color{};
    ReadPixelColor(image, x, y, &color.red, &color.green, &color.blue, alpha);
    return color;
}

// The colour image with alpha from the key (0 on key pixels), then every key pixel next to one that is not
// the key takes that pixel's colour, still transparent; a later neighbour's colour wins.
int ConvertKeyToAlpha(PIXELIMAGE* color, std::uint32_t keyRgb, PIXELIMAGE* out) {
    if (CreatePixelImageARGB8(color->width, color->height, out) != 0) return -1;
    const RGB key = SplitRgb(keyRgb);
    const bool ownAlpha = HasAlpha(color->format);
    for (int y = 0; y < color->height; ++y) {
        for (int x = 0; x < color->width; ++x) {
            int alpha = kOpaque;
            const RGB pixel = ReadRgb(color, x, y, &alpha);
            const int outAlpha = IsKey(pixel, key) ? 0 : (ownAlpha ? alpha : kOpaque);
            WritePixelColor(out, x, y, pixel.red, pixel.green, pixel.blue, outAlpha);
        }
    }
    constexpr int kSteps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (int y = 0; y < color->height; ++y) {
        for (int x = 0; x < color->width; ++x) {
            const RGB pixel = ReadRgb(color, x, y, nullptr);
            if (IsKey(pixel, key)) continue;
            for (const auto& step : kSteps) {
                const int nx = x + step[0];
                const int ny = y + step[1];
                if (nx < 0 || ny < 0 || nx >= color->width || ny >= color->height) continue;
                if (!IsKey(ReadRgb(color, nx, ny, nullptr), key)) continue;
                WritePixelColor(out, nx, ny, pixel.red, pixel.green, pixel.blue, 0);
            }
        }
    }
    return 0;
}

bool SameSize(const PIXELIMAGE& a, const PIXELIMAGE& b) {
    return a.width == b.width && a.height == b.height;
}

int ColorKeyFlag(const GRAPHBUILDSETTINGS& settings) {
    return settings.noTransparentColor == 0 ? 1 : 0;
}

// The images' records are copied so that the unused-bit masks can be brought up to date without touching
// the caller's records; the pixels stay shared.
int BuildFromCopies(GRAPHBUILDSETTINGS settings, int existing, int graph, PIXELIMAGE color, PIXELIMAGE* alpha,
                    int storageFlag, int inJob) {
    RecomputeUnusedMask(&color.format);
    if (alpha != nullptr) RecomputeUnusedMask(&alpha->format);
    if (settings.keyFromFirstPixel == 1) {
        settings.create.transparentColor =
            static_cast<std::int32_t>(ReadPixelAsARGB8(&color, 0, 0) & kRgbMask);
    }
    if (existing != 0) {
        int width = 0;
        int height = 0;
        if (QueryGraphSize(graph, &width, &height) != 0 || width != color.width || height != color.height)
            return -1;
        if (alpha != nullptr && !SameSize(*alpha, color)) return -1;
    } else if (AllocateGraphStorageForImage(&settings.create, graph, &color, alpha, storageFlag, inJob) !=
               0) {
        return -1;
    }
    // A graph whose storage stands counts as loaded even when its pixels could not all be written.
    UploadImageToGraph(&color, alpha, 0, 0, graph, ColorKeyFlag(settings), inJob);
    return 0;
}

}  // namespace

int BuildGraphFromImages(const GRAPHBUILDSETTINGS* settings, int existing, int graph, const PIXELIMAGE* color,
                         const PIXELIMAGE* alpha, int storageFlag, int inJob) {
    PIXELIMAGE alphaCopy{};
    if (alpha != nullptr) alphaCopy = *alpha;
    PIXELIMAGE* alphaInUse = alpha != nullptr ? &alphaCopy : nullptr;
    // The conversion reads plain pixels; a block-compressed image keeps its colour key.
    const bool convert = existing == 0 && settings->keyToAlpha != 0 && settings->noTransparentColor == 0 &&
                         !IsDxtKind(color->format);
    PIXELIMAGE keyed{};
    PIXELIMAGE colorCopy = *color;
    if (convert &&
        ConvertKeyToAlpha(&colorCopy, static_cast<std::uint32_t>(settings->create.transparentColor),
                          &keyed) == 0) {
        const int result = BuildFromCopies(*settings, existing, graph, keyed, alphaInUse, storageFlag, inJob);
        FreePixelImage(&keyed);
        return result;
    }
    return BuildFromCopies(*settings, existing, graph, colorCopy, alphaInUse, storageFlag, inJob);
}

int CreateDivGraphFromGraphImage(const GRAPHBUILDSETTINGS* settings, int existing, int baseGraph,
                                 const PIXELIMAGE* color, const PIXELIMAGE* alpha, int count, int columns,
                                 int rows, int cellWidth, int cellHeight, int* handles, int storageFlag,
                                 int mirror, int inJob) {
    if (existing != 0) {
        PIXELIMAGE colorCopy = *color;
        PIXELIMAGE alphaCopy{};
        if (alpha != nullptr) alphaCopy = *alpha;
        RecomputeUnusedMask(&colorCopy.format);
        if (alpha != nullptr) RecomputeUnusedMask(&alphaCopy.format);
        if (QueryGraphSize(handles[0], nullptr, nullptr) != 0) return -1;
        const std::int64_t gridWidth = static_cast<std::int64_t>(columns) * cellWidth;
        const std::int64_t gridHeight = static_cast<std::int64_t>(rows) * cellHeight;
        if (colorCopy.width < gridWidth || colorCopy.height < gridHeight) return -1;
        if (alpha != nullptr && !SameSize(alphaCopy, colorCopy)) return -1;
        // Graphs that exist keep the transparent colour their storage was made with.
        return UploadImageToDividedGraphs(&colorCopy, alpha != nullptr ? &alphaCopy : nullptr, count, columns,
                                          cellWidth, cellHeight, handles, mirror, ColorKeyFlag(*settings),
                                          inJob);
    }
    if (BuildGraphFromImages(settings, 0, baseGraph, color, alpha, storageFlag, inJob) != 0) return -1;
    int taken = 0;
    for (int row = 0, y = 0; row < rows && taken < count; ++row, y += cellHeight) {
        int x = mirror != 0 ? cellWidth * (columns - 1) : 0;
        for (int column = 0; column < columns && taken < count; ++column, ++taken) {
            if (DeriveGraphRegion(handles[taken], x, y, cellWidth, cellHeight, baseGraph, inJob) != 0) {
                WriteLogText("グラフィックの分割に失敗しました in CreateDivGraphFromGraphImage\n");
                return -1;
            }
            x += mirror != 0 ? -cellWidth : cellWidth;
        }
    }
    return 0;
}

}  // namespace vorna
