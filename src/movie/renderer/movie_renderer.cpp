/*
 * MovieRenderer takes video samples from the media graph's streaming thread and keeps one RGB
 * frame for the main thread to read. CheckMediaType matches the offered subtype against a fixed
 * table and records its index. SetMediaType then sizes the frame, allocates a frame buffer of
 * pitch × height and, for YUV subtypes, an XRGB8 conversion image. DoRenderSample converts or
 * copies each sample into the frame buffer, flipping bottom-up RGB rows, and sets frameReady.
 * frameLock guards the buffer and its size between the two threads. A renderer is built in tracked
 * memory by CreateMovieRendererFilter and must be destroyed with DeleteMovieRenderer.
 */
#include "movie/renderer/movie_renderer.h"

#include <cstring>
#include <new>

#include "core/memory/tracked_memory.h"
#include "movie/convert/sample_converters.h"

namespace vorna {

namespace {

// Bytes per pixel of the two RGB subtypes; they set the frame pitch.
constexpr int kRgb24Bytes = 3;
constexpr int kRgb32Bytes = 4;

struct SUBTYPEENTRY {
    plat::VideoSubtype subtype;
    int index;
};

// Tested in this order; the first match names the subtype.
constexpr SUBTYPEENTRY kSubtypes[] = {
    {plat::VideoSubtype::NV11, RENDERSUBTYPE_NV11},   {plat::VideoSubtype::YVYU, RENDERSUBTYPE_YVYU},
    {plat::VideoSubtype::UYVY, RENDERSUBTYPE_UYVY},   {plat::VideoSubtype::YUY2, RENDERSUBTYPE_YUY2},
    {plat::VideoSubtype::NV12, RENDERSUBTYPE_NV12},   {plat::VideoSubtype::YV12, RENDERSUBTYPE_YV12},
    {plat::VideoSubtype::RGB32, RENDERSUBTYPE_RGB32}, {plat::VideoSubtype::RGB24, RENDERSUBTYPE_RGB24},
};

// RGB subtypes are copied straight into the frame buffer and may be bottom-up; every other subtype
// goes through a converter.
bool IsRgb(int index) {
    return index == RENDERSUBTYPE_RGB24 || index == RENDERSUBTYPE_RGB32;
}

// Bytes a sample of the subtype must hold: RGB rows at the frame's pitch, YUV tightly packed.
std::int64_t ExpectedSampleBytes(const MovieRenderer& r) {
    // For RGB the pitch counts: RGB24 at width 10 and height 4 has pitch 32, so a sample must hold
    // at least 128 bytes.
    switch (r.subtypeIndex) {
        case RENDERSUBTYPE_YV12:
        case RENDERSUBTYPE_NV12:
            return YV12SampleBytes(r.width, r.height);
        case RENDERSUBTYPE_NV11:
            return NV11SampleBytes(r.width, r.height);
        case RENDERSUBTYPE_YUY2:
        case RENDERSUBTYPE_UYVY:
        case RENDERSUBTYPE_YVYU:
            return PackedPairSampleBytes(r.width, r.height);
        default:
            return static_cast<std::int64_t>(r.pitch) * r.height;
    }
}

using SAMPLECONVERTER = int (*)(const std::uint8_t*, int, int, PIXELIMAGE*);

// Null for the RGB subtypes, which need no conversion.
SAMPLECONVERTER ConverterFor(int index) {
    switch (index) {
        case RENDERSUBTYPE_YV12:
            return ConvertYV12ToPixelImage;
        case RENDERSUBTYPE_NV12:
            return ConvertNV12ToPixelImage;
        case RENDERSUBTYPE_YUY2:
            return ConvertYUY2ToPixelImage;
        case RENDERSUBTYPE_UYVY:
            return ConvertUYVYToPixelImage;
        case RENDERSUBTYPE_YVYU:
            return ConvertYVYUToPixelImage;
        case RENDERSUBTYPE_NV11:
            return ConvertNV11ToPixelImage;
        default:
            return nullptr;
    }
}

// The pointer is reset, so a second call or the destructor does nothing.
void FreeConversionImage(MovieRenderer* r) {
    if (r->conversionImage == nullptr) return;
    FreePixelImage(r->conversionImage);
    FreeTrackedMemory(r->conversionImage);
    r->conversionImage = nullptr;
}

void FreeFrameBuffer(MovieRenderer* r) {
    if (r->frameBuffer != nullptr) FreeTrackedMemory(r->frameBuffer);
    r->frameBuffer = nullptr;
}

// Null when either the block or its pixels cannot be allocated; in the second case the block is
// freed here.
PIXELIMAGE* NewConversionImage(int width, int height) {
    auto* image = static_cast<PIXELIMAGE*>(AllocTrackedMemoryZeroed(sizeof(PIXELIMAGE), __FILE__, __LINE__));
    if (image != nullptr && CreatePixelImageXRGB8(width, height, image) != 0) {
        FreeTrackedMemory(image);
        return nullptr;
    }
    return image;
}

void DestroyMovieRenderer(MovieRenderer* renderer) {
    FreeFrameBuffer(renderer);
    FreeConversionImage(renderer);
}

}  // namespace

MovieRenderer::~MovieRenderer() {
    DestroyMovieRenderer(this);
}

// The checks run in this order and decide which error is returned; on a match the subtype index
// that SetMediaType and DoRenderSample rely on is recorded.
int MovieRenderer::CheckMediaType(const plat::VideoMediaType* type) {
    if (type == nullptr) return plat::kMediaPointer;
    if (type->formatBlock != plat::MediaFormatBlock::VideoInfo) return plat::kMediaInvalidArg;
    if (type->major != plat::MediaMajorType::Video) return plat::kMediaFail;
    for (const SUBTYPEENTRY& entry : kSubtypes) {
        if (entry.subtype == type->subtype) {
            subtypeIndex = entry.index;
            return plat::kMediaOk;
        }
    }
    return plat::kMediaFail;
}

int MovieRenderer::SetMediaType(const plat::VideoMediaType* type) {
    if (type == nullptr) return plat::kMediaPointer;
    const int newWidth = type->width;
    // A negative height marks top-down rows; the size is its absolute value.
    const int newHeight = type->height < 0 ? -type->height : type->height;
    if (newWidth <= 0 || newHeight <= 0 || newWidth > kMaxImageDimension || newHeight > kMaxImageDimension) {
        return plat::kMediaInvalidArg;
    }
    // The main thread may be copying the old frame: it is replaced only once that copy is done.
    const std::lock_guard lock(frameLock);
    width = newWidth;
    height = newHeight;
    // Only RGB with a positive height is stored bottom-up and flipped on copy.
    bottomUp = type->height > 0 && IsRgb(subtypeIndex) ? 1 : 0;
    FreeConversionImage(this);
    if (subtypeIndex == RENDERSUBTYPE_RGB24) {
        // RGB24 rows are padded to a multiple of 4 bytes: width 10 gives 30 bytes, rounded up to
        // 32.
        pitch = (kRgb24Bytes * width + 3) & ~3;
    } else {
        pitch = kRgb32Bytes * width;
    }
    if (!IsRgb(subtypeIndex)) {
        conversionImage = NewConversionImage(width, height);
        if (conversionImage == nullptr) return plat::kMediaFail;
    }
    // The old buffer is freed only after the conversion image was made.
    FreeFrameBuffer(this);
    frameBuffer = static_cast<std::uint8_t*>(AllocTrackedMemory(
        static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), __FILE__, __LINE__));
    // Cleared so that the reader cannot deliver the new buffer before a sample has filled it.
    frameReady = 0;
    return frameBuffer != nullptr ? plat::kMediaOk : plat::kMediaFail;
}

int MovieRenderer::DoRenderSample(const std::uint8_t* data, std::size_t bytes) {
    if (data == nullptr) return plat::kMediaPointer;
    const std::lock_guard lock(frameLock);
    // Before a successful SetMediaType there is no buffer; the sample is accepted and dropped.
    if (frameBuffer == nullptr) return plat::kMediaOk;
    // A sample shorter than its type promises would be read past its end.
    if (static_cast<std::int64_t>(bytes) < ExpectedSampleBytes(*this)) return plat::kMediaFail;
    const std::uint8_t* source = data;
    if (conversionImage != nullptr) {
        ConverterFor(subtypeIndex)(data, width, height, conversionImage);
        source = static_cast<const std::uint8_t*>(conversionImage->pixels);
    }
    const auto rowBytes = static_cast<std::size_t>(pitch);
    // Source row 0 goes to the last destination row: for height 3, rows 0, 1 and 2 land in 2, 1
    // and 0.
    if (bottomUp != 0) {
        for (int row = 0; row < height; ++row) {
            std::memcpy(frameBuffer + static_cast<std::size_t>(height - 1 - row) * rowBytes,
                        source + static_cast<std::size_t>(row) * rowBytes, rowBytes);
        }
    } else {
        std::memcpy(frameBuffer, source, rowBytes * static_cast<std::size_t>(height));
    }
    // Set under the lock; DeliverRendererFrame swaps it back to 0 before it reads the buffer.
    frameReady = 1;
    return plat::kMediaOk;
}

// result is always set to 0; null only when the tracked allocation fails.
MovieRenderer* CreateMovieRendererFilter(int* result) {
    if (result != nullptr) *result = 0;
    void* block = AllocTrackedMemory(sizeof(MovieRenderer), __FILE__, __LINE__);
    return block != nullptr ? new (block) MovieRenderer() : nullptr;
}

// Undoes CreateMovieRendererFilter: the destructor runs, then the tracked block is freed; null is
// ignored.
void DeleteMovieRenderer(MovieRenderer* renderer) {
    if (renderer == nullptr) return;
    renderer->~MovieRenderer();
    FreeTrackedMemory(renderer);
}

}  // namespace vorna
