// The converting pixel copy: the options are resolved once, then the first path that fits the pair of
// formats and the options copies the whole rectangle. Straight row copies and per-pixel formulas serve
// the common pairs; everything else goes through the general channel path.
#include <algorithm>
#include <cstring>
#include <functional>

#include "softrender/pixel/pixel_copy.h"
#include "softrender/pixel/pixel_copy_paths.h"
#include "softrender/pixel/pixel_image.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// These are the colour bits of a 32-bit XRGB pixel, and the alpha byte that is set when such a
// pixel is written as ARGB.
constexpr std::uint32_t kXrgbColorMask = 0x00FFFFFF;
constexpr std::uint32_t kArgbAlphaMask = 0xFF000000;

// Compares the depth and the colour masks only; the alpha masks may differ.
bool SameColorMasks(const PIXELFORMAT& a, const PIXELFORMAT& b) {
    return a.bitDepth == b.bitDepth && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask;
}

bool SameLayout(const PIXELFORMAT& a, const PIXELFORMAT& b) {
    return SameColorMasks(a, b) && a.alphaMask == b.alphaMask;
}

// True for 32-bit pixels with red, green and blue in bytes 2, 1 and 0 and exactly the given alpha
// mask: 0 for XRGB, kArgbAlphaMask for ARGB.
bool IsXrgbLayout(const PIXELFORMAT& format, std::uint32_t alphaMask) {
    return format.bitDepth == 32 && format.redMask == 0x00FF0000 && format.greenMask == 0x0000FF00 &&
           format.blueMask == 0x000000FF && format.alphaMask == alphaMask;
}

// The low bits of a pixel of the given depth that a key is compared with.
std::uint32_t DepthBits(int bitDepth) {
    // A depth of 16 gives 0xFFFF and 8 gives 0xFF; 32 and above keep every bit.
    return bitDepth >= 32 ? 0xFFFFFFFFu : static_cast<std::uint32_t>((std::uint64_t{1} << bitDepth) - 1);
}

// Translates indices between two palettes through a 256-entry map built once. Each source entry's
// colour is encoded in the destination format and its low byte kept, then each byte is looked up.
// The caller sets remapPalette only for 1-byte pixels without mirroring, so rows go top to bottom.
int RemapPalette(const PIXELCOPYJOB& job) {
    std::uint8_t map[kPaletteEntryCount];
    for (int i = 0; i < kPaletteEntryCount; ++i) {
        const PALETTEENTRY& entry = job.sourceFormat->palette[i];
        map[i] = static_cast<std::uint8_t>(
            EncodePixelColor(job.destFormat, entry.red, entry.green, entry.blue, 0));
    }
    for (int y = 0; y < job.height; ++y) {
        const std::uint8_t* source = job.source + static_cast<std::ptrdiff_t>(y) * job.sourcePitch;
        std::uint8_t* dest = job.dest + static_cast<std::ptrdiff_t>(y) * job.destPitch;
        for (int x = 0; x < job.width; ++x) dest[x] = map[source[x]];
    }
    return 0;
}

// Splits each 16, 24 or 32-bit pixel into channels by the source masks and shifts, and lets
// EncodePixelColor choose the destination byte. Other depths leave the destination untouched and
// still return 0.
int CopyTrueColorToPalette(const PIXELCOPYJOB& job) {
    const PIXELFORMAT& from = *job.sourceFormat;
    const int bytes = from.bytesPerPixel;
    if (from.bitDepth != 16 && from.bitDepth != 24 && from.bitDepth != 32) return 0;
    for (int y = 0; y < job.height; ++y) {
        const std::uint8_t* source = job.source + static_cast<std::ptrdiff_t>(y) * job.sourcePitch;
        std::uint8_t* dest = job.dest + static_cast<std::ptrdiff_t>(y) * job.destPitch;
        for (int x = 0; x < job.width; ++x, source += bytes) {
            const std::uint32_t v = LoadPixel(source, bytes);
            dest[x] = static_cast<std::uint8_t>(
                EncodePixelColor(job.destFormat, static_cast<int>((v & from.redMask) >> from.redShift),
                                 static_cast<int>((v & from.greenMask) >> from.greenShift),
                                 static_cast<int>((v & from.blueMask) >> from.blueShift),
                                 static_cast<int>((v & from.alphaMask) >> from.alphaShift)));
        }
    }
    return 0;
}

// Rows go bottom-up when the destination lies past the source, so that a row of a source overlapping the
// destination (at the same pitch) is read before the destination rows below it are written.
int RowOfStep(const PIXELCOPYJOB& job, int step) {
    // std::greater gives a total order over pointers, which the built-in > does not promise for
    // unrelated arrays. With height 3 and the destination past the source, steps 0, 1, 2 visit
    // rows 2, 1, 0.
    return std::greater<>{}(job.dest, job.source) ? job.height - 1 - step : step;
}

int CopyIndexBytes(const PIXELCOPYJOB& job) {
    int highest = 0;
    for (int step = 0; step < job.height; ++step) {
        const int y = RowOfStep(job, step);
        const std::uint8_t* source = job.source + static_cast<std::ptrdiff_t>(y) * job.sourcePitch;
        std::uint8_t* dest = job.dest + static_cast<std::ptrdiff_t>(y) * job.destPitch;
        // The largest index becomes the return value. The width is at least 1 here, so max_element
        // never yields the end.
        highest = std::max<int>(highest, *std::max_element(source, source + job.width));
        std::memmove(dest, source, static_cast<std::size_t>(job.width));
    }
    return highest;
}

int CopySameLayout(const PIXELCOPYJOB& job) {
    const int bytes = job.sourceFormat->bytesPerPixel;
    // The key is cut to the pixel's depth, so a 16-bit source compares only its low 16 bits.
    const std::uint32_t key = job.keyColor & DepthBits(job.sourceFormat->bitDepth);
    for (int step = 0; step < job.height; ++step) {
        const int y = RowOfStep(job, step);
        const std::uint8_t* source = job.source + static_cast<std::ptrdiff_t>(y) * job.sourcePitch;
        std::uint8_t* dest = job.dest + static_cast<std::ptrdiff_t>(y) * job.destPitch;
        // Without mirror or key each row is one memmove, which also copes with overlap inside a
        // row.
        if (!job.mirror && !job.skipKeyColor) {
            std::memmove(dest, source, static_cast<std::size_t>(job.width) * bytes);
            continue;
        }
        for (int x = 0; x < job.width; ++x, source += bytes) {
            const std::uint32_t v = LoadPixel(source, bytes);
            if (job.skipKeyColor && v == key) continue;
            // Destination addresses come from DestPixelOf with the job rather than from x alone,
            // since this loop also serves mirrored copies. Pixels matching the key leave the
            // destination as it was.
            StorePixel(DestPixelOf(job, dest, x), bytes, v);
        }
    }
    return 0;
}

int CopyXrgbSkippingKey(const PIXELCOPYJOB& job) {
    const std::uint32_t key = job.keyColor & kXrgbColorMask;
    for (int y = 0; y < job.height; ++y) {
        const std::uint8_t* source = job.source + static_cast<std::ptrdiff_t>(y) * job.sourcePitch;
        std::uint8_t* dest = job.dest + static_cast<std::ptrdiff_t>(y) * job.destPitch;
        for (int x = 0; x < job.width; ++x) {
            const std::uint32_t v = LoadPixel(source + x * 4, 4);
            // Only the 24 colour bits are compared, and every pixel written gets alpha 0xFF.
            // job.skipKeyColor is never set together with mirror, so plain x offsets are enough.
            if ((v & kXrgbColorMask) != key) StorePixel(dest + x * 4, 4, v | kArgbAlphaMask);
        }
    }
    return 0;
}

int CopyKeyToAlphaSameColors(const PIXELCOPYJOB& job) {
    const PIXELFORMAT& to = *job.destFormat;
    const int bytes = to.bytesPerPixel;
    // The key is encoded in the destination format with full alpha. SameColorMasks guarantees an
    // equal bit depth, so the destination's byte size also steps through the source.
    const std::uint32_t key =
        EncodePixelColor(&to, static_cast<int>(job.keyColor >> 16), static_cast<int>(job.keyColor >> 8),
                         static_cast<int>(job.keyColor), 255);
    const std::uint32_t notColor = ~(to.redMask | to.greenMask | to.blueMask);
    for (int y = 0; y < job.height; ++y) {
        const std::uint8_t* source = job.source + static_cast<std::ptrdiff_t>(y) * job.sourcePitch;
        std::uint8_t* dest = job.dest + static_cast<std::ptrdiff_t>(y) * job.destPitch;
        for (int x = 0; x < job.width; ++x, source += bytes) {
            const std::uint32_t v = LoadPixel(source, bytes);
            // For 4-byte pixels every bit outside the colour masks is set before comparing, so
            // what the source holds there does not decide the match. Other sizes compare the whole
            // value. A match clears the alpha; anything else sets all of it.
            const std::uint32_t compared = bytes == 4 ? (v | notColor) : v;
            const std::uint32_t out = compared == key ? (v & ~to.alphaMask) : (v | to.alphaMask);
            StorePixel(DestPixelOf(job, dest, x), bytes, out);
        }
    }
    return 0;
}

bool HasAlphaImage(const void* alphaPixels, const PIXELFORMAT* alphaFormat) {
    return alphaPixels != nullptr && alphaFormat != nullptr;
}

bool IsIndexByteCopy(const PIXELCOPYJOB& job) {
    return job.destFormat->bitDepth == 8 && job.sourceFormat->bitDepth == 8 && !job.clearColor &&
           !job.skipKeyColor && !job.alphaFromRed && !job.mirror;
}

bool IsSameLayoutCopy(const PIXELCOPYJOB& job) {
    return !job.colorKeyToAlpha && !job.alphaFromImage && !job.clearColor && !job.alphaFromRed &&
           SameLayout(*job.destFormat, *job.sourceFormat);
}

// Paths that move whole rows of bytes cope with a source overlapping the destination by their row order;
// every other path reads pixels that its own writes may already have changed.
bool MovesRowsAsBytes(const PIXELCOPYJOB& job) {
    // RowOfStep's row order protects against overlap only when both images use the same pitch, so
    // that their rows line up.
    if (job.remapPalette || job.sourcePitch != job.destPitch) return false;
    return IsIndexByteCopy(job) || (IsSameLayoutCopy(job) && !job.mirror && !job.skipKeyColor);
}

// The tests run in a fixed order, and the first that fits copies everything: palette remap, true
// colour into 8 bits, plain index bytes, same layout, XRGB to ARGB skipping a key, key to alpha on
// equal colour masks, the special pairs, and finally the general path. Only the index byte copy
// returns anything but 0.
int CopyByFirstFittingPath(const PIXELCOPYJOB& job) {
    const PIXELFORMAT& to = *job.destFormat;
    const PIXELFORMAT& from = *job.sourceFormat;
    if (job.remapPalette) return RemapPalette(job);
    if (to.bitDepth == 8 && from.bitDepth != 8 && !job.alphaFromRed && !job.mirror) {
        return CopyTrueColorToPalette(job);
    }
    if (IsIndexByteCopy(job)) return CopyIndexBytes(job);
    if (IsSameLayoutCopy(job)) return CopySameLayout(job);
    const bool noColorOption = !job.clearColor && !job.alphaFromRed;
    if (job.skipKeyColor && noColorOption && !job.colorKeyToAlpha && !job.alphaFromImage &&
        IsXrgbLayout(from, 0) && IsXrgbLayout(to, kArgbAlphaMask)) {
        return CopyXrgbSkippingKey(job);
    }
    if (!job.skipKeyColor && job.colorKeyToAlpha && noColorOption && SameColorMasks(to, from)) {
        return CopyKeyToAlphaSameColors(job);
    }
    const bool plainJob =
        !job.skipKeyColor && job.ditherMode == 0 && noColorOption && !job.mirror && job.alpha == nullptr;
    // The special-pair copies report false when they have no formula for the pair, and the call
    // then falls through to the general path.
    if (plainJob && !job.colorKeyToAlpha && CopyWithSpecialPair(job)) return 0;
    if (plainJob && job.colorKeyToAlpha && CopyWithSpecialKeyPair(job)) return 0;
    CopyWithGeneralPath(job);
    return 0;
}

}  // namespace

int ConvertAndCopyPixels(void* destPixels, int destPitch, const PIXELFORMAT* destFormat,
                         const void* srcPixels, int srcPitch, const PIXELFORMAT* srcFormat,
                         const void* alphaPixels, int alphaPitch, const PIXELFORMAT* alphaFormat, int destX,
                         int destY, const INTRECT* srcRect, int mirror, int colorKeyToAlpha,
                         std::uint32_t keyColor, int ditherMode, int clearColor, int alphaFromRed,
                         int skipKeyColor, int remapPalette) {
    const PIXELFORMAT& to = *destFormat;
    const PIXELFORMAT& from = *srcFormat;
    const bool alphaImage = HasAlphaImage(alphaPixels, alphaFormat);
    // Alpha is carried when the destination has alpha and either an alpha image or the source
    // supplies it. In that case colour-key-to-alpha is turned off.
    const bool carryAlpha = HasAlpha(to) && (alphaImage || HasAlpha(from));

    PIXELCOPYJOB job{};
    job.width = srcRect->right - srcRect->left;
    job.height = srcRect->bottom - srcRect->top;
    // An empty or inverted rectangle returns -1 before any address is formed.
    if (job.width <= 0 || job.height <= 0) return -1;
    job.dest = PixelAddress(destPixels, destPitch, destX, destY, to.bytesPerPixel);
    job.destPitch = destPitch;
    job.destFormat = destFormat;
    job.source = PixelAddress(srcPixels, srcPitch, srcRect->left, srcRect->top, from.bytesPerPixel);
    job.sourcePitch = srcPitch;
    job.sourceFormat = srcFormat;
    if (alphaImage) {
        job.alpha =
            PixelAddress(alphaPixels, alphaPitch, srcRect->left, srcRect->top, alphaFormat->bytesPerPixel);
        job.alphaPitch = alphaPitch;
        job.alphaFormat = alphaFormat;
    }
    // The alpha image is used only when the source has no alpha of its own.
    job.alphaFromImage = HasAlpha(to) && alphaImage && !HasAlpha(from);
    job.colorKeyToAlpha = colorKeyToAlpha == 1 && !carryAlpha && HasAlpha(to) && !alphaFromRed;
    job.mirror = mirror == 1;
    // Key skipping is dropped for mirrored copies, which is what lets the XRGB key path write at
    // plain x offsets.
    job.skipKeyColor = skipKeyColor == 1 && !job.mirror;
    job.clearColor = clearColor != 0;
    job.alphaFromRed = alphaFromRed != 0;
    job.keyColor = keyColor;
    job.ditherMode = ditherMode;
    // A remap is needed only between 1-byte images whose palettes differ byte for byte; with equal
    // palettes the copy can take the plain index path.
    job.remapPalette = remapPalette && to.bytesPerPixel == 1 && from.bytesPerPixel == 1 && !job.mirror &&
                       std::memcmp(to.palette, from.palette, sizeof(to.palette)) != 0;

    // Row-moving paths, and inputs that do not meet the destination, copy directly. Otherwise
    // Detach is given the job before the copy runs, and if it fails the call returns -1 and no
    // path is run.
    if (MovesRowsAsBytes(job) || !InputsMeetDestination(job)) return CopyByFirstFittingPath(job);
    DetachedInputs detached;
    if (!detached.Detach(&job)) return -1;
    return CopyByFirstFittingPath(job);
}

}  // namespace vorna
