/*
 * Creates, derives and releases software images. Creation rounds or checks the pitch, allocates a
 * zeroed body with reference count 1 and then its buffers; any failure frees the partly built body
 * through DestroyBody. The finished view copies the body's size and pointers. A derived view
 * points into the same body at an offset and adds a reference, and ReleaseMemImg drops one,
 * freeing the body and what it owns when the count reaches zero. The valid mark tells live views
 * from cleared ones.
 */
#include "softrender/memimg/memimg.h"

#include <cstdint>
#include <limits>

#include "core/memory/tracked_memory.h"
#include "softrender/memimg/soft_draw_state.h"

namespace vorna {

namespace {

constexpr std::int64_t kPitchAlignment = 16;

// Palette bodies store one-byte indices, RGB565 with alpha takes 4 bytes, and MEMIMG_CHANNEL16 or
// any unknown format falls to 2.
int BytesPerPixel(int format, int hasPalette, int hasAlpha) {
    if (hasPalette) return 1;
    switch (format) {
        case MEMIMG_RGB565:
            return hasAlpha ? 4 : 2;
        case MEMIMG_XRGB8888:
            return 4;
        case MEMIMG_CHANNEL8:
            return 1;
        default:
            return 2;
    }
}

// Finds the smallest k with 2^k at or above rowLength. Example: rowLength 100 gives k 7, so pitch
// 128 returns 7 and pitch 112 returns -1.
int PitchExponent(std::int64_t rowLength, std::int64_t pitch) {
    int k = 0;
    while ((std::int64_t{1} << k) < rowLength) ++k;
    return (std::int64_t{1} << k) == pitch ? k : -1;
}

void* AllocBlock(std::int64_t bytes) {
    return AllocTrackedMemory(static_cast<std::size_t>(bytes), "", __LINE__);
}

void FreeBlock(void* block) {
    if (block != nullptr) FreeTrackedMemory(block);
}

// Frees what a body owns and the body itself.
void DestroyBody(MEMIMGBASE* base) {
    // Pixels supplied by the caller stay with the caller.
    if (!base->callerOwnsPixels) FreeBlock(base->pixels);
    FreeBlock(base->premultiplied);
    FreeBlock(base->runTable);
    FreeBlock(base->palette);
    // The body goes last, since the buffer pointers are read from it.
    FreeTrackedMemory(base);
}

// Fills a fresh body's buffers; false when memory ran out (what was obtained stays in the body).
bool AttachBuffers(MEMIMGBASE* base, std::int64_t pitch, int extras, void* callerPixels) {
    // CreateMemImg has already kept pitch times height within the 32-bit range.
    const std::int64_t planeBytes = pitch * base->height;
    if (base->hasPalette) {
        base->palette = AllocTrackedMemoryZeroed(kMemImgPaletteBlockBytes, "", __LINE__);
        if (base->palette == nullptr) return false;
        // The copy table shares the zeroed block, so entries never written read 0.
        base->paletteCopy = static_cast<std::uint8_t*>(base->palette) + kMemImgPaletteCopyOffset;
    }
    if (callerPixels != nullptr) {
        base->pixels = static_cast<std::uint8_t*>(callerPixels);
        base->callerOwnsPixels = 1;
    } else {
        base->pixels = static_cast<std::uint8_t*>(AllocBlock(planeBytes));
        // A palette obtained before this failure stays in the body and is freed by the caller's
        // DestroyBody.
        if (base->pixels == nullptr) return false;
    }
    // Without extras the premultiplied plane and run table stay null, as the body was zeroed.
    if (!extras) return true;
    if (base->hasAlpha) {
        base->premultiplied = static_cast<std::uint8_t*>(AllocBlock(planeBytes));
        if (base->premultiplied == nullptr) return false;
    }
    if (base->format != MEMIMG_CHANNEL8) {
        // One run byte per pixel plus kRunRowSlack per row: width 100, height 10 gives 1050 bytes.
        const std::int64_t runBytes = (std::int64_t{base->width} + kRunRowSlack) * base->height;
        base->runTable = static_cast<std::uint8_t*>(AllocBlock(runBytes));
        if (base->runTable == nullptr) return false;
    }
    return true;
}

}  // namespace

int CreateMemImg(MEMIMG* view, int width, int height, int pitch, std::uint32_t transparentColor, int format,
                 int hasPalette, int hasAlpha, int extras, void* callerPixels) {
    // A view still marked valid is refused, so the body it holds is not lost.
    if (view->mark == MEMIMG_VALID_MARK) return -1;
    // Channel formats take neither palette nor alpha, and a palette excludes alpha.
    if (format == MEMIMG_CHANNEL8 || format == MEMIMG_CHANNEL16) hasPalette = hasAlpha = 0;
    if (hasPalette) hasAlpha = 0;
    const PIXELFORMAT* pixelFormat = GetMemImgPixelFormat(format, hasAlpha, hasPalette);
    if (pixelFormat == nullptr || width < 0 || height < 0) return -1;

    const std::int64_t rowLength = std::int64_t{width} * BytesPerPixel(format, hasPalette, hasAlpha);
    // Example: width 10 in RGB565 gives a 20-byte row and a computed pitch of 32.
    const std::int64_t pitchBytes =
        pitch == -1 ? (rowLength + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment : pitch;
    // A pitch shorter than a row, or a plane beyond what 32-bit pitches address, would let writes run off
    // the buffer.
    if (pitchBytes < rowLength || pitchBytes * height > std::numeric_limits<std::int32_t>::max()) return -1;

    auto* base = static_cast<MEMIMGBASE*>(AllocTrackedMemoryZeroed(sizeof(MEMIMGBASE), "", __LINE__));
    if (base == nullptr) return -1;
    base->refCount = 1;
    base->width = width;
    base->height = height;
    base->pitch = static_cast<std::int32_t>(pitchBytes);
    // A computed pitch gets an exponent only when its rounded value is already a power of two,
    // such as rowLength 20 giving pitch 32 and exponent 5; a given pitch gets one whenever it is a
    // power of two.
    base->pitchExponent = PitchExponent(pitch == -1 ? rowLength : pitchBytes, pitchBytes);
    base->pixelFormat = pixelFormat;
    base->transparentColor = transparentColor;
    base->format = format;
    base->hasPalette = hasPalette;
    base->hasAlpha = hasAlpha;
    if (!AttachBuffers(base, pitchBytes, extras, callerPixels)) {
        // callerOwnsPixels is set before any later allocation can fail, so caller pixels survive
        // this cleanup.
        DestroyBody(base);
        return -1;
    }
    *view = MEMIMG{MEMIMG_VALID_MARK, width, height, base->pixels, base->premultiplied, base};
    return 0;
}

int CreateScreenMemImg(MEMIMG* view, int width, int height, int format) {
    *view = MEMIMG{};
    if (format == -1) format = g_softDrawState.defaultFormat;
    return CreateMemImg(view, width, height, -1, 0, format, 0, 0, 0, nullptr);
}

void DeriveMemImgView(MEMIMG* newView, const MEMIMG* source, int x, int y, int w, int h) {
    if (!IsMemImgValid(source) || x < 0 || y < 0 || w < 0 || h < 0) return;
    // The sums are taken in 64 bits so x + w cannot overflow before the comparison.
    if (std::int64_t{x} + w > source->width || std::int64_t{y} + h > source->height) return;
    MEMIMGBASE* base = source->base;
    // The offset is applied to source->pixels, which is already the source view's corner, so a
    // view derived from a derived view lands in the right place.
    const std::ptrdiff_t offset =
        std::ptrdiff_t{x} * base->pixelFormat->bytesPerPixel + std::ptrdiff_t{y} * base->pitch;
    *newView = MEMIMG{MEMIMG_VALID_MARK,
                      w,
                      h,
                      source->pixels + offset,
                      base->premultiplied != nullptr ? source->premultiplied + offset : nullptr,
                      base};
    ++base->refCount;
}

void ReleaseMemImg(MEMIMG* view) {
    if (view->mark != MEMIMG_VALID_MARK) return;
    // Clearing the mark and base makes a second release of the same view do nothing.
    if (view->base != nullptr && --view->base->refCount == 0) DestroyBody(view->base);
    view->base = nullptr;
    view->mark = 0;
}

int IsMemImgValid(const MEMIMG* view) {
    return view->mark == MEMIMG_VALID_MARK && view->base != nullptr;
}

bool IsWholeBodyView(const MEMIMG& view) {
    const MEMIMGBASE& base = *view.base;
    return view.pixels == base.pixels && view.width == base.width && view.height == base.height;
}

}  // namespace vorna
