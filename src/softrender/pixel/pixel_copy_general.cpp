// The converting copy's general path: every pixel is split into channels by the source format, its
// alpha chosen by the options, each channel widened or narrowed to the destination's width (with
// optional dithering), and the channels composed in the destination format. The formats are turned
// into a plan once per call so that the pixel loop does no format arithmetic.
#include <cstdint>

#include "softrender/pixel/pixel_copy.h"
#include "softrender/pixel/pixel_copy_paths.h"
#include "softrender/pixel/pixel_image.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// Indexed by the dither cell (x & 3) + (y & 3) * 4. Each value, from 0 to 15, sets that cell's
// threshold in sixteenths of the dropped range.
constexpr int kBayerOrder[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
constexpr int kBayerCells = 16;
// Channels up to 8 bits wide are tabulated, which takes at most 256 entries.
constexpr int kLookupLimitWidth = 8;
constexpr std::uint32_t kRgbOfEntry = 0x00FFFFFF;

// Where the alpha of each written pixel comes from; ChooseAlphaSource picks one per call.
enum class AlphaFrom { KeyTest, AlphaImage, DestMaximum, Zero, SourceAlpha, SourceRed };

// Gives the largest value of a field of the given width, so 5 gives 31; the 64-bit shift allows a
// width of 32.
std::uint64_t WidthMaximum(int width) {
    return (std::uint64_t{1} << width) - 1;
}

// One channel's way from its source position and width to the destination's.
struct CHANNELPLAN {
    std::uint32_t sourceMask = 0;
    int sourceShift = 0;
    int sourceWidth = 0;
    std::uint32_t destMask = 0;
    int destShift = 0;
    int destWidth = 0;
    bool lookup = false;
    std::uint32_t placed[1 << kLookupLimitWidth] = {};  // source value -> destination bits
    std::uint64_t droppedMask = 0;  // the source bits lost by narrowing, at the source position
    std::uint64_t thresholds[kBayerCells] = {};

    void Set(std::uint32_t srcMask, int srcShift, int srcWidth, std::uint32_t dMask, int dShift, int dWidth) {
        sourceMask = srcMask;
        sourceShift = srcShift;
        sourceWidth = srcWidth;
        destMask = dMask;
        destShift = dShift;
        destWidth = dWidth;
        const int lost = sourceWidth - destWidth;
        if (lost > 0) {
            // Narrowing 8 bits to 5 loses 3 bits, so droppedMask is 7 at the source position. The
            // cell with order 8 gets threshold (8 * 8) >> 4 = 4, and it steps up when the dropped
            // bits exceed 4.
            droppedMask = WidthMaximum(lost) << sourceShift;
            for (int i = 0; i < kBayerCells; ++i) {
                thresholds[i] = (((std::uint64_t{1} << lost) * kBayerOrder[i]) >> 4) << sourceShift;
            }
        }
        // lookup depends only on the source width, so widening channels of up to 8 bits are
        // tabulated too.
        lookup = sourceWidth <= kLookupLimitWidth;
    }

    // Tabulates every source value of a narrow channel as its destination bits.
    void Tabulate(bool adjust) {
        if (!lookup) return;
        for (std::uint32_t v = 0; v <= WidthMaximum(sourceWidth); ++v)
            placed[v] = Place(adjust ? Compute(v) : v);
    }

    std::uint32_t Split(std::uint32_t pixel) const { return (pixel & sourceMask) >> sourceShift; }

    // Widening fills the new low bits in proportion, so that the source maximum becomes the
    // destination maximum; narrowing drops low bits.
    std::uint32_t Compute(std::uint64_t value) const {
        const int change = sourceWidth - destWidth;
        if (change > 0) return static_cast<std::uint32_t>(value >> change);
        if (change == 0) return static_cast<std::uint32_t>(value);
        const std::uint64_t sourceMaximum = WidthMaximum(sourceWidth);
        // A zero-width source can only hold 0.
        if (sourceMaximum == 0) return 0;
        const int gained = -change;
        // The new low bits repeat the value's share of the maximum. For 5 bits to 8, 31 becomes
        // 248 + 31 * 7 / 31 = 255, and 16 becomes 128 + 3 = 131.
        return static_cast<std::uint32_t>((value << gained) + value * WidthMaximum(gained) / sourceMaximum);
    }

    // The value as destination bits, widened or narrowed when the copy adjusts widths.
    std::uint32_t Compose(std::uint32_t value, bool adjust) const {
        // The table is indexed by the low byte, which holds every value of a tabulated width.
        if (lookup) return placed[value & 0xFF];
        return Place(adjust ? Compute(value) : value);
    }

    std::uint32_t Place(std::uint32_t value) const {
        // The shift is done in 64 bits and then masked, so bits pushed past the field are dropped
        // instead of landing in another channel.
        return static_cast<std::uint32_t>((std::uint64_t{value} << destShift) & destMask);
    }

    // The channel of the composed pixel, moved up one step where the bits the source lost call for it,
    // and kept within its mask.
    std::uint32_t Dither(std::uint32_t composed, std::uint32_t sourcePixel, int mode, int cell,
                         std::uint64_t* carry) const {
        std::uint64_t channel = composed & destMask;
        if (droppedMask != 0 && destMask != 0) {
            const std::uint64_t dropped = sourcePixel & droppedMask;
            const std::uint64_t step = std::uint64_t{1} << destShift;
            if (mode == DITHER_ORDERED && thresholds[cell] < dropped) channel += step;
            if (mode == DITHER_ERROR_CARRY) {
                *carry += dropped;
                if (*carry > droppedMask) channel += step;
                *carry &= droppedMask;
            }
        }
        // A step on a channel already at its maximum is held at the mask instead of reaching the
        // next field.
        return static_cast<std::uint32_t>(channel > destMask ? destMask : channel);
    }
};

// Everything the pixel loop reads, fixed once by MakePlan: the channel plans, the alpha source,
// the key tests, the palette entry values and the destination masks.
struct GENERALPLAN {
    CHANNELPLAN red;
    CHANNELPLAN green;
    CHANNELPLAN blue;
    CHANNELPLAN alpha;  // its source side is whatever the alpha is taken from
    AlphaFrom alphaFrom = AlphaFrom::Zero;
    bool adjustWidths = false;
    bool alphaAdjusts = false;  // the alpha comes at a source width, not already at the destination's
    bool ditherColor = false;
    bool ditherAlpha = false;
    std::uint32_t entries[kPaletteEntryCount] = {};
    std::uint32_t alphaEntries[kPaletteEntryCount] = {};
    std::uint32_t keyMask = 0;  // bits of the source value compared with the skip key
    std::uint32_t keyValue = 0;
    std::uint32_t keyRed = 0, keyGreen = 0, keyBlue = 0;
    std::uint32_t destAlphaMaximum = 0;
    std::uint32_t destChannelMask = 0;
    std::uint32_t destUnusedMask = 0;
};

// The options win over the formats, in this order: red as alpha, key to alpha, then alpha image.
// After those, a source without alpha gives full alpha, a destination without alpha gets 0, and
// otherwise the source alpha is carried.
AlphaFrom ChooseAlphaSource(const PIXELCOPYJOB& job) {
    if (job.alphaFromRed) return AlphaFrom::SourceRed;
    if (job.colorKeyToAlpha) return AlphaFrom::KeyTest;
    if (job.alphaFromImage) return AlphaFrom::AlphaImage;
    if (!HasAlpha(*job.sourceFormat)) return AlphaFrom::DestMaximum;
    if (!HasAlpha(*job.destFormat)) return AlphaFrom::Zero;
    return AlphaFrom::SourceAlpha;
}

// The key as the source format holds it: for a palette source, the entry nearest to it.
std::uint32_t SourceValueOfKey(const PIXELFORMAT& from, std::uint32_t key) {
    const std::uint32_t encoded =
        EncodePixelColor(&from, static_cast<int>((key >> 16) & 0xFF), static_cast<int>((key >> 8) & 0xFF),
                         static_cast<int>(key & 0xFF), 255);
    return from.bytesPerPixel == 1 ? PaletteEntryValue(from.palette[encoded & 0xFF]) : encoded;
}

void PlanKeys(const PIXELCOPYJOB& job, GENERALPLAN* plan) {
    const PIXELFORMAT& from = *job.sourceFormat;
    // Palette sources are compared by entry colour, because the loop reads the entry value in
    // place of the index.
    if (job.skipKeyColor && from.bytesPerPixel == 1) {
        // A palette source is keyed by the colour of its entries.
        plan->keyMask = kRgbOfEntry;
        plan->keyValue = job.keyColor & kRgbOfEntry;
    } else if (job.skipKeyColor) {
        // Other sources compare all channel bits. The key is cut to the depth and to those bits
        // only when colour-key-to-alpha is off.
        plan->keyMask = from.redMask | from.greenMask | from.blueMask | from.alphaMask;
        plan->keyValue = job.keyColor;
        if (!job.colorKeyToAlpha) {
            const std::uint32_t depthBits =
                from.bitDepth >= 32 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(WidthMaximum(from.bitDepth));
            plan->keyValue &= depthBits & plan->keyMask;
        }
    }
    if (job.colorKeyToAlpha) {
        // The KeyTest alpha compares each pixel's split channels with the key's channels, so the
        // key is split once here.
        const std::uint32_t key = SourceValueOfKey(from, job.keyColor);
        plan->keyRed = (key & from.redMask) >> from.redShift;
        plan->keyGreen = (key & from.greenMask) >> from.greenShift;
        plan->keyBlue = (key & from.blueMask) >> from.blueShift;
    }
}

void PlanAlpha(const PIXELCOPYJOB& job, GENERALPLAN* plan) {
    const PIXELFORMAT& from = *job.sourceFormat;
    const PIXELFORMAT& to = *job.destFormat;
    plan->alphaFrom = ChooseAlphaSource(job);
    // This is full alpha at the destination's own width, so mask 0xFF000000 with shift 24 gives
    // 255.
    plan->destAlphaMaximum = to.alphaMask >> to.alphaShift;
    switch (plan->alphaFrom) {
        case AlphaFrom::SourceRed:
            plan->alpha.Set(from.redMask, from.redShift, from.redWidth, to.alphaMask, to.alphaShift,
                            to.alphaWidth);
            break;
        case AlphaFrom::AlphaImage: {
            const PIXELFORMAT& image = *job.alphaFormat;
            plan->alpha.Set(image.redMask, image.redShift, image.redWidth, to.alphaMask, to.alphaShift,
                            to.alphaWidth);
            // A 1-byte alpha image is read through its palette, and each entry's red gives the
            // alpha.
            for (int i = 0; i < kPaletteEntryCount; ++i) plan->alphaEntries[i] = image.palette[i].red;
            break;
        }
        case AlphaFrom::SourceAlpha:
            plan->alpha.Set(from.alphaMask, from.alphaShift, from.alphaWidth, to.alphaMask, to.alphaShift,
                            to.alphaWidth);
            // Only the source's own alpha is a dither candidate; MakePlan also requires adjusted
            // widths and a dither mode.
            plan->ditherAlpha = true;
            break;
        default:
            // Key-test, full and zero alpha already come at the destination width, so they are
            // only placed.
            plan->alpha.Set(0, 0, 0, to.alphaMask, to.alphaShift, to.alphaWidth);
            break;
    }
}

void MakePlan(const PIXELCOPYJOB& job, GENERALPLAN* plan) {
    const PIXELFORMAT& from = *job.sourceFormat;
    const PIXELFORMAT& to = *job.destFormat;
    plan->red.Set(from.redMask, from.redShift, from.redWidth, to.redMask, to.redShift, to.redWidth);
    plan->green.Set(from.greenMask, from.greenShift, from.greenWidth, to.greenMask, to.greenShift,
                    to.greenWidth);
    plan->blue.Set(from.blueMask, from.blueShift, from.blueWidth, to.blueMask, to.blueShift, to.blueWidth);
    PlanAlpha(job, plan);
    PlanKeys(job, plan);
    // Adjusted widths are judged from red, green and an alpha image's width. The Tabulate calls
    // must follow this step, since the result decides whether the tables hold computed or
    // unchanged values.
    plan->adjustWidths = from.redWidth != to.redWidth || from.greenWidth != to.greenWidth ||
                         (job.alphaFromImage && job.alphaFormat->redWidth != to.alphaWidth);
    plan->red.Tabulate(plan->adjustWidths);
    plan->green.Tabulate(plan->adjustWidths);
    plan->blue.Tabulate(plan->adjustWidths);
    plan->alphaAdjusts = plan->alphaFrom == AlphaFrom::AlphaImage ||
                         plan->alphaFrom == AlphaFrom::SourceAlpha || plan->alphaFrom == AlphaFrom::SourceRed;
    if (plan->alphaAdjusts) plan->alpha.Tabulate(plan->adjustWidths);
    // clearColor turns off colour dithering, since the colour written is then 0.
    plan->ditherColor = plan->adjustWidths && !job.clearColor && job.ditherMode != DITHER_NONE;
    plan->ditherAlpha = plan->ditherAlpha && plan->adjustWidths && job.ditherMode != DITHER_NONE;
    // Entry values are taken for every source, but only a 1-byte source reads them.
    for (int i = 0; i < kPaletteEntryCount; ++i) plan->entries[i] = PaletteEntryValue(from.palette[i]);
    plan->destChannelMask = to.redMask | to.greenMask | to.blueMask | to.alphaMask;
    // Unused bits are written set, except for 24-bit and 8-bit destinations.
    plan->destUnusedMask = to.bitDepth == 24 || to.bitDepth == 8 ? 0 : to.unusedMask;
}

struct DITHERCARRY {
    std::uint64_t red = 0, green = 0, blue = 0, alpha = 0;
};

// The byte sizes are template arguments, so each pair of sizes gets its own loop with constant
// byte counts for LoadPixel and StorePixel.
template <int SourceBytes, int DestBytes>
void RunPlan(const PIXELCOPYJOB& job, const GENERALPLAN& plan) {
    const int alphaBytes = job.alphaFormat ? job.alphaFormat->bytesPerPixel : 0;
    DITHERCARRY carry;
    for (int y = 0; y < job.height; ++y) {
        const std::uint8_t* source = job.source + static_cast<std::ptrdiff_t>(y) * job.sourcePitch;
        const std::uint8_t* alphaRow =
            job.alpha ? job.alpha + static_cast<std::ptrdiff_t>(y) * job.alphaPitch : nullptr;
        std::uint8_t* destRow = job.dest + static_cast<std::ptrdiff_t>(y) * job.destPitch;
        for (int x = 0; x < job.width; ++x, source += SourceBytes) {
            const std::uint32_t v = SourceBytes == 1 ? plan.entries[*source] : LoadPixel(source, SourceBytes);
            // A keyed pixel is skipped entirely, leaving the destination pixel as it was.
            if (job.skipKeyColor && (v & plan.keyMask) == plan.keyValue) continue;
            std::uint32_t red = plan.red.Split(v);
            std::uint32_t green = plan.green.Split(v);
            std::uint32_t blue = plan.blue.Split(v);
            std::uint32_t alpha = 0;
            switch (plan.alphaFrom) {
                case AlphaFrom::KeyTest:
                    alpha = red == plan.keyRed && green == plan.keyGreen && blue == plan.keyBlue
                                ? 0
                                : plan.destAlphaMaximum;
                    break;
                case AlphaFrom::AlphaImage: {
                    const std::uint8_t* a = alphaRow + static_cast<std::ptrdiff_t>(x) * alphaBytes;
                    alpha =
                        alphaBytes == 1 ? plan.alphaEntries[*a] : plan.alpha.Split(LoadPixel(a, alphaBytes));
                    break;
                }
                case AlphaFrom::DestMaximum:
                    alpha = plan.destAlphaMaximum;
                    break;
                case AlphaFrom::Zero:
                    break;
                case AlphaFrom::SourceAlpha:
                    alpha = plan.alpha.Split(v);
                    break;
                case AlphaFrom::SourceRed:
                    alpha = red;
                    break;
            }
            // Colour is cleared after the alpha is chosen, so red taken as alpha survives
            // clearColor.
            if (job.clearColor) red = green = blue = 0;
            std::uint32_t composed =
                plan.red.Compose(red, plan.adjustWidths) | plan.green.Compose(green, plan.adjustWidths) |
                plan.blue.Compose(blue, plan.adjustWidths) |
                (plan.alphaAdjusts ? plan.alpha.Compose(alpha, plan.adjustWidths) : plan.alpha.Place(alpha));
            if (plan.ditherColor || plan.ditherAlpha) {
                // For example, x = 5 and y = 2 give cell 1 + 8 = 9.
                const int cell = (x & 3) + (y & 3) * 4;
                // Bits outside every channel mask are kept, and each channel is then replaced by
                // its dithered or composed form.
                std::uint32_t channels = composed & ~plan.destChannelMask;
                if (plan.ditherColor) {
                    channels |= plan.red.Dither(composed, v, job.ditherMode, cell, &carry.red);
                    channels |= plan.green.Dither(composed, v, job.ditherMode, cell, &carry.green);
                    channels |= plan.blue.Dither(composed, v, job.ditherMode, cell, &carry.blue);
                } else {
                    channels |= composed & (plan.red.destMask | plan.green.destMask | plan.blue.destMask);
                }
                channels |= plan.ditherAlpha
                                ? plan.alpha.Dither(composed, v, job.ditherMode, cell, &carry.alpha)
                                : composed & plan.alpha.destMask;
                composed = channels;
            }
            StorePixel(DestPixelOf(job, destRow, x), DestBytes, composed | plan.destUnusedMask);
        }
    }
}

template <int SourceBytes>
void RunForSource(const PIXELCOPYJOB& job, const GENERALPLAN& plan) {
    // Destination sizes other than 1 to 4 bytes write nothing.
    switch (job.destFormat->bytesPerPixel) {
        case 1:
            RunPlan<SourceBytes, 1>(job, plan);
            break;
        case 2:
            RunPlan<SourceBytes, 2>(job, plan);
            break;
        case 3:
            RunPlan<SourceBytes, 3>(job, plan);
            break;
        case 4:
            RunPlan<SourceBytes, 4>(job, plan);
            break;
        default:
            break;
    }
}

}  // namespace

void CopyWithGeneralPath(const PIXELCOPYJOB& job) {
    GENERALPLAN plan;
    MakePlan(job, &plan);
    // Source sizes other than 1 to 4 bytes write nothing.
    switch (job.sourceFormat->bytesPerPixel) {
        case 1:
            RunForSource<1>(job, plan);
            break;
        case 2:
            RunForSource<2>(job, plan);
            break;
        case 3:
            RunForSource<3>(job, plan);
            break;
        case 4:
            RunForSource<4>(job, plan);
            break;
        default:
            break;
    }
}

}  // namespace vorna
