/*
 * Emulates GDI drawing on SDL. GetDC wraps a window's SDL surface in a record; the bitmap calls
 * view the caller's pixels as an SDL surface without copying and blit them onto it; ReleaseDC
 * presents the surface to the window and frees the record, so each GetDC needs one matching
 * ReleaseDC. Layered-window content is not drawn: one process-wide record keeps a packed copy of
 * the latest image and its parameters, which ReadLayeredWindowImage returns for that window until
 * ClearLayeredWindowImage frees it.
 */
#include "platform/gdi/dib_present.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/window/window.h"

namespace plat {

struct DeviceContextRecord {
    WindowHandle window;
    SDL_Surface* surface;  // the window's; owned by SDL
};

namespace {

// Channel masks for BI_RGB bitmaps of each depth; BI_BITFIELDS bitmaps supply their own.
constexpr std::uint32_t kDefaultMasks16[3] = {0x7C00, 0x03E0, 0x001F};
constexpr std::uint32_t kDefaultMasks32[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
// Upper limit on the width and height of bitmaps and layered images.
constexpr int kMaxDimension = 16384;

// The last layered content; one window at a time is layered in this program.
struct LayeredRecord {
    WindowHandle window;
    LayeredWindowImage image;
    std::uint32_t* pixels;  // malloc'ed, width * height
};

// Its pixels are null until the first successful store and again after a clear.
LayeredRecord g_layered{};

// An SDL view of the bitmap's pixels (not copied); null for a bitmap this layer does not understand.
SDL_Surface* WrapBitmap(const void* bits, const BitmapInfo* info) {
    if (bits == nullptr || info == nullptr) return nullptr;
    const BitmapInfoHeader& header = info->header;
    const int height = header.height < 0 ? -header.height : header.height;
    if (header.width <= 0 || header.width > kMaxDimension || height == 0 || height > kMaxDimension) {
        return nullptr;
    }
    // Only 16- and 32-bit bitmaps, uncompressed or with bitfields, are wrapped.
    if (header.bitCount != 16 && header.bitCount != 32) return nullptr;
    const std::uint32_t* masks = header.bitCount == 16 ? kDefaultMasks16 : kDefaultMasks32;
    if (header.compression == BI_BITFIELDS) {
        masks = info->masks;
    } else if (header.compression != BI_RGB) {
        return nullptr;
    }
    // Rows are padded to 4 bytes: a 3-pixel 16-bit row takes (48 + 31) / 32 * 4 = 8 bytes.
    const int pitch = (header.width * header.bitCount + 31) / 32 * 4;
    // The surface only views bits, which must stay valid until it is freed; an alpha mask of 0
    // ignores any alpha.
    return SDL_CreateRGBSurfaceFrom(const_cast<void*>(bits), header.width, height, header.bitCount, pitch,
                                    masks[0], masks[1], masks[2], 0);
}

// Rows of a bottom-up rectangle as SDL's top-down rows of the bitmap.
SDL_Rect SourceRect(const BitmapInfo* info, int srcX, int srcY, int srcWidth, int srcHeight) {
    const int height = info->header.height < 0 ? -info->header.height : info->header.height;
    // Bitmap rows count from the bottom: with height 100, srcY 10 and srcHeight 20, the top row in
    // SDL terms is 70.
    return SDL_Rect{srcX, height - srcY - srcHeight, srcWidth, srcHeight};
}

int CopyBitmap(DeviceContext dc, const SDL_Rect& from, SDL_Rect to, const void* bits,
               const BitmapInfo* info) {
    if (dc == nullptr || from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return 0;
    SDL_Surface* source = WrapBitmap(bits, info);
    if (source == nullptr) return 0;
    SDL_Rect clipped = from;
    // Differing sizes take SDL's scaled blit and equal sizes the plain one, which SDL clips to the
    // destination.
    const bool scaled = from.w != to.w || from.h != to.h;
    const int result = scaled ? SDL_BlitScaled(source, &clipped, dc->surface, &to)
                              : SDL_BlitSurface(source, &clipped, dc->surface, &to);
    SDL_FreeSurface(source);
    // Success reports the number of source rows copied, failure 0.
    return result == 0 ? from.h : 0;
}

bool StoreLayered(WindowHandle window, Point position, int width, int height, std::uint32_t colorKey,
                  std::uint8_t constantAlpha, std::uint32_t flags) {
    if (!IsWindow(window) || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The buffer is reused when the size matches and reallocated otherwise; if the allocation
    // fails, the record keeps no pixels and the call fails.
    if (g_layered.pixels == nullptr || g_layered.image.width != width || g_layered.image.height != height) {
        std::free(g_layered.pixels);
        g_layered.pixels = static_cast<std::uint32_t*>(std::malloc(count * sizeof(std::uint32_t)));
        if (g_layered.pixels == nullptr) return false;
    }
    g_layered.window = window;
    // The image points at the shared buffer, which the caller fills after this returns.
    g_layered.image = LayeredWindowImage{position.x, position.y, width,         height,
                                         colorKey,   flags,      constantAlpha, g_layered.pixels};
    return true;
}

}  // namespace

DeviceContext GetDC(WindowHandle window) {
    SDL_Window* sdlWindow = GetSdlWindow(window);
    if (sdlWindow == nullptr) return nullptr;
    // A window another client destroyed gets no new surface; should it go while SDL makes one, the
    // window layer takes the errors of SDL's requests.
    if (IsWindowLost(sdlWindow)) return nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
    if (surface == nullptr) return nullptr;
    // The caller owns the record until ReleaseDC deletes it.
    return new DeviceContextRecord{window, surface};
}

int ReleaseDC(WindowHandle window, DeviceContext dc) {
    // A record passed with a different window is refused and not freed.
    if (dc == nullptr || dc->window != window) return 0;
    // Presents what was drawn before the record is deleted.
    if (SDL_Window* sdlWindow = GetSdlWindow(window)) SDL_UpdateWindowSurface(sdlWindow);
    delete dc;
    return 1;
}

int SetDIBitsToDevice(DeviceContext dc, int x, int y, int width, int height, int srcX, int srcY,
                      int /*startScan*/, int lines, const void* bits, const BitmapInfo* info,
                      std::uint32_t usage) {
    if (usage != DIB_RGB_COLORS || info == nullptr) return 0;
    // Copies the smaller of lines and height rows; startScan is ignored.
    const int rows = lines < height ? lines : height;
    return CopyBitmap(dc, SourceRect(info, srcX, srcY, width, rows), SDL_Rect{x, y, width, rows}, bits, info);
}

int StretchDIBits(DeviceContext dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BitmapInfo* info, std::uint32_t usage,
                  std::uint32_t rop) {
    // Only plain copies of RGB-colour bitmaps are done; any other usage or raster operation
    // returns 0.
    if (usage != DIB_RGB_COLORS || rop != SRCCOPY || info == nullptr) return 0;
    return CopyBitmap(dc, SourceRect(info, srcX, srcY, srcWidth, srcHeight), SDL_Rect{x, y, width, height},
                      bits, info);
}

bool UpdateLayeredWindow(WindowHandle window, Point position, int width, int height, const void* pixels,
                         int pitch, std::uint32_t colorKey, std::uint8_t constantAlpha, std::uint32_t flags) {
    // The stored copy is packed at width * 4 bytes per row, so the source pitch must cover at
    // least that; a larger pitch has its padding skipped.
    if (pixels == nullptr || pitch < width * 4) return false;
    if (!StoreLayered(window, position, width, height, colorKey, constantAlpha, flags)) return false;
    const auto* row = static_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < height; ++y, row += pitch) {
        std::memcpy(g_layered.pixels + static_cast<std::size_t>(y) * width, row,
                    static_cast<std::size_t>(width) * 4);
    }
    return true;
}

bool UpdateLayeredWindowFromContext(WindowHandle window, Point position, int width, int height,
                                    DeviceContext dc, std::uint32_t colorKey, std::uint32_t flags) {
    // Takes the top-left width x height of the window surface from a copy converted to ARGB8888,
    // with a constant alpha of 255.
    if (dc == nullptr || width > dc->surface->w || height > dc->surface->h) return false;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(dc->surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (converted == nullptr) return false;
    // Locking makes the converted pixels readable directly.
    SDL_LockSurface(converted);
    const bool stored = UpdateLayeredWindow(window, position, width, height, converted->pixels,
                                            converted->pitch, colorKey, 255, flags);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return stored;
}

bool ReadLayeredWindowImage(WindowHandle window, LayeredWindowImage* image) {
    // Only the window that stored the latest image can read it, and the image's pixels stay owned
    // by the record.
    if (image == nullptr || g_layered.pixels == nullptr || g_layered.window != window) return false;
    *image = g_layered.image;
    return true;
}

void ClearLayeredWindowImage() {
    std::free(g_layered.pixels);
    // The reset also forgets the window, so reads fail until the next store.
    g_layered = LayeredRecord{};
}

}  // namespace plat
