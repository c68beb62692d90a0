/*
 * Provides the model fallback textures as images and reloads them into their graphs. White and
 * toon are decoded from TGA bytes held in the program through an in-memory stream. The toon file
 * is put together at compile time from a header, four grey runs per row and the white file's
 * closing block. The grey ramp is drawn straight into a 256 by 8 XRGB image.
 * ReloadModelDefaultTextures goes through g_modelDefaultTextures and reloads each texture that has
 * a graph, freeing each image once it is loaded.
 */
#include "graphics/model/model_default_textures.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "core/file/stream.h"
#include "graphics/image/image_readers.h"
#include "graphics/model/model_texture_image.h"

namespace vorna {

namespace {

// Run-length true-colour TGA files, each with the closing block that marks the newer layout.
constexpr std::uint8_t kWhiteTga[] = {
    0,    0,    10,   0,   0,    0,   0,    0,   0,   0,    0,   0,    8,   0,   8,    0,   32,
    0x08, 0x87, 255,  255, 255,  255, 0x87, 255, 255, 255,  255, 0x87, 255, 255, 255,  255, 0x87,
    255,  255,  255,  255, 0x87, 255, 255,  255, 255, 0x87, 255, 255,  255, 255, 0x87, 255, 255,
    255,  255,  0x87, 255, 255,  255, 255,  0,   0,   0,    0,   0,    0,   0,   0,    'T', 'R',
    'U',  'E',  'V',  'I', 'S',  'I', 'O',  'N', '-', 'X',  'F', 'I',  'L', 'E', '.',  0,
};

constexpr std::size_t kTgaHeaderBytes = 18;
constexpr std::size_t kTgaFooterBytes = 26;
constexpr std::uint8_t kToonHeader[kTgaHeaderBytes] = {0, 0, 10, 0,    0,    0, 0, 0,  0,
                                                       0, 0, 0,  0x00, 0x01, 8, 0, 24, 0};
constexpr std::uint8_t kToonSteps[] = {0x00, 0x55, 0xAA, 0xFF};
constexpr int kToonRows = 8;
constexpr std::uint8_t kRunOf64 = 0xBF;

// Every row is four runs of 64 grey pixels.
constexpr auto kToonTga = [] {
    // The size adds up as follows: 18 header bytes, plus 8 rows of 4 runs at 1 run byte and 3
    // colour bytes each (128), plus the 26-byte closing block, make 172 and fill the array
    // exactly.
    std::array<std::uint8_t, 172> file{};
    std::size_t at = 0;
    for (std::uint8_t byte : kToonHeader) file[at++] = byte;
    for (int row = 0; row < kToonRows; ++row) {
        for (std::uint8_t grey : kToonSteps) {
            file[at++] = kRunOf64;
            for (int channel = 0; channel < 3; ++channel) file[at++] = grey;
        }
    }
    // The closing block is the same as the white file's.
    for (std::size_t i = sizeof(kWhiteTga) - kTgaFooterBytes; i < sizeof(kWhiteTga); ++i)
        file[at++] = kWhiteTga[i];
    return file;
}();

// Pins the white file at 84 bytes, so the closing-block copy above reads bytes 58 to 83, all
// inside it.
static_assert(sizeof(kWhiteTga) == 84);

constexpr int kGrayRampWidth = 256;
constexpr int kGrayRampHeight = 8;

// Reads through a copy of the source so that the original stream handle is the one closed, whether
// the read succeeds or fails. It returns ReadTgaImage's result, or -1 when the stream can't be
// opened.
int DecodeTga(const std::uint8_t* data, int size, PIXELIMAGE* image) {
    const STREAMSOURCE source{*GetMemoryStreamOps(), OpenMemoryStream(data, size)};
    if (source.stream == 0) return -1;
    *image = PIXELIMAGE{};
    STREAMSOURCE reader = source;
    const int result = ReadTgaImage(&reader, image);
    CloseMemoryStream(source.stream);
    return result;
}

// Rows are found by pitch, and each pixel carries its column number in all three colour bytes. For
// example, x = 128 gives 0x808080, so every row runs from black to white. It returns -1 if the
// image can't be created.
int BuildGrayRampImage(PIXELIMAGE* image) {
    *image = PIXELIMAGE{};
    if (CreatePixelImageXRGB8(kGrayRampWidth, kGrayRampHeight, image) != 0) return -1;
    auto* bytes = static_cast<std::uint8_t*>(image->pixels);
    for (int y = 0; y < kGrayRampHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y) * image->pitch);
        for (std::uint32_t x = 0; x < kGrayRampWidth; ++x) row[x] = x << 16 | x << 8 | x;
    }
    return 0;
}

// Loads a made image into graph with the current load settings, then frees it. 0, or -1 when the image
// could not be made (made != 0) or loaded.
int LoadMadeImage(int made, PIXELIMAGE* image, int graph) {
    // The image is freed on every path, even when making it failed, which is why each caller
    // starts it zeroed.
    const int result = made == 0 && LoadModelTextureIntoGraph(graph, image, nullptr) == 0 ? 0 : -1;
    FreePixelImage(image);
    return result;
}

int ReloadDecodedTexture(MODELDEFAULTTEXTURE texture, int graph) {
    PIXELIMAGE image{};
    return LoadMadeImage(DecodeModelDefaultTexture(texture, &image), &image, graph);
}

int BuildGrayRampGraph(int graph) {
    PIXELIMAGE image{};
    return LoadMadeImage(BuildGrayRampImage(&image), &image, graph);
}

}  // namespace

// Every entry starts at -1, so nothing is reloaded until graphs are made for them.
std::int32_t g_modelDefaultTextures[MODELDEFAULTTEXTURE_COUNT] = {-1, -1, -1};

// Any value other than the three textures, COUNT included, leaves the switch and gives -1.
int DecodeModelDefaultTexture(MODELDEFAULTTEXTURE texture, PIXELIMAGE* image) {
    switch (texture) {
        case MODELDEFAULTTEXTURE_WHITE:
            return DecodeTga(kWhiteTga, sizeof(kWhiteTga), image);
        case MODELDEFAULTTEXTURE_TOON:
            return DecodeTga(kToonTga.data(), static_cast<int>(kToonTga.size()), image);
        case MODELDEFAULTTEXTURE_GRAYRAMP:
            return BuildGrayRampImage(image);
        case MODELDEFAULTTEXTURE_COUNT:
            break;
    }
    return -1;
}

// One failure doesn't stop the rest: each default with a graph is tried, and -1 comes back if any
// failed. For example, a failed toon reload still lets the grey ramp be rebuilt. Defaults whose
// graph is still -1 are skipped.
int ReloadModelDefaultTextures() {
    int result = 0;
    for (const MODELDEFAULTTEXTURE texture : {MODELDEFAULTTEXTURE_WHITE, MODELDEFAULTTEXTURE_TOON}) {
        const int graph = g_modelDefaultTextures[texture];
        if (graph >= 0 && ReloadDecodedTexture(texture, graph) != 0) result = -1;
    }
    const int ramp = g_modelDefaultTextures[MODELDEFAULTTEXTURE_GRAYRAMP];
    if (ramp >= 0 && BuildGrayRampGraph(ramp) != 0) result = -1;
    return result;
}

}  // namespace vorna
