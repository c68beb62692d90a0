// MEMIMG: the software renderer's image. A small view record (size and pointers) over a reference-counted
// body that owns the pixels, the palette tables, an optional premultiplied plane and an optional
// transparency run table; several views (sub-images) share one body.
#pragma once

#include <cstdint>

#include "softrender/pixel/pixel_format.h"
#include "softrender/pixel/pixel_image.h"
#include "softrender/rect/int_rect.h"

namespace vorna {

inline constexpr std::uint32_t MEMIMG_VALID_MARK = 0x12345678;

inline constexpr int MEMIMG_RGB565 = 0;
inline constexpr int MEMIMG_XRGB8888 = 1;
inline constexpr int MEMIMG_CHANNEL8 = 2;
inline constexpr int MEMIMG_CHANNEL16 = 3;

// Run table codes: kind in bits 6-7, run length - 1 (1..64 pixels) in bits 0-5.
inline constexpr std::uint8_t RUN_SKIP = 0x00;
inline constexpr std::uint8_t RUN_OPAQUE = 0x40;
inline constexpr std::uint8_t RUN_TRANSLUCENT = 0x80;
inline constexpr std::uint8_t RUN_LINE_END = 0xC0;
inline constexpr int kRunMaxLength = 64;
// Bytes a body reserves per row beyond its width for run codes and the row end.
inline constexpr int kRunRowSlack = 5;

inline constexpr int kMemImgPaletteBlockBytes = 2048;
inline constexpr int kMemImgPaletteCopyOffset = 1024;

struct MEMIMGBASE {
    std::int32_t refCount;
    std::int32_t width;
    std::int32_t height;
    std::int32_t pitch;
    std::int32_t pitchExponent;  // k when pitch == 2^k, else -1
    const PIXELFORMAT* pixelFormat;
    std::uint32_t transparentColor;  // raw pixel value, or palette index
    std::int32_t format;             // MEMIMG_*
    std::int32_t hasPalette;
    std::int32_t paletteCount;  // highest index written by the last copy + 1
    std::int32_t hasAlpha;
    std::int32_t planeReady;
    std::int32_t runTableValid;
    std::int32_t callerOwnsPixels;
    void* palette;      // 256 entries in the format's pixel form; start of the palette block
    void* paletteCopy;  // kMemImgPaletteCopyOffset bytes into the same block
    std::uint8_t* pixels;
    std::uint8_t* premultiplied;
    std::uint8_t* runTable;
};

struct MEMIMG {
    std::uint32_t mark;
    std::int32_t width;
    std::int32_t height;
    std::uint8_t* pixels;         // the view's top-left pixel
    std::uint8_t* premultiplied;  // same position in the body's plane, or null
    MEMIMGBASE* base;
};

// pitch -1 computes it (rows rounded up to 16 bytes); callerPixels null allocates. extras 1 also makes the
// premultiplied plane (alpha images) and the run table (all formats but MEMIMG_CHANNEL8). 0 or -1.
int CreateMemImg(MEMIMG* view, int width, int height, int pitch, std::uint32_t transparentColor, int format,
                 int hasPalette, int hasAlpha, int extras, void* callerPixels);
// Format -1 takes the default format of the software draw state.
int CreateScreenMemImg(MEMIMG* view, int width, int height, int format);
// Makes newView show the rectangle (x, y, w, h) of source, sharing its body; a rectangle that does not
// lie inside the source leaves newView untouched.
void DeriveMemImgView(MEMIMG* newView, const MEMIMG* source, int x, int y, int w, int h);
void ReleaseMemImg(MEMIMG* view);
int IsMemImgValid(const MEMIMG* view);
// One shared description per (format, alpha, palette); null for an unknown format.
const PIXELFORMAT* GetMemImgPixelFormat(int format, int hasAlpha, int hasPalette);
// True when the view shows its body from the first pixel at the body's full size.
bool IsWholeBodyView(const MEMIMG& view);

// Copies a rectangle of a pixel image into the view, converting it; the caller keeps the rectangle inside
// both. A copy that rewrote the whole body rebuilds its run table and premultiplied plane. Negative when
// the view is not valid or the pixel copy fails.
int CopyPixelImageToMemImg(const PIXELIMAGE* source, const PIXELIMAGE* alpha, MEMIMG* view, int srcX,
                           int srcY, int width, int height, int destX, int destY, int colorKey);
// Puts the body's palette into format (the body's own pixel format, whose masks read the entries), so that
// a pixel image viewing a palette body shows its colours. Nothing for a body without a palette.
void CopyMemImgPaletteToFormat(const MEMIMGBASE& base, PIXELFORMAT* format);
// Copies the rectangle (null: the whole source) to (x, y) of dest, converting formats. Nothing is clipped.
int CopyMemImgRect(MEMIMG* dest, const MEMIMG* source, const INTRECT* rect, int x, int y);
// Stores the raw value into every pixel of the rectangle (null: the whole view), clipped to the view.
void FillMemImgPixels(MEMIMG* view, const INTRECT* rect, std::uint32_t value);

}  // namespace vorna
