// The converting copy's fixed formulas for the common pairs of formats (palette, 24-bit and 16-bit
// images into 16- and 32-bit textures). Widening here only shifts; the general path fills low bits.
#include <cstdint>

#include "softrender/pixel/pixel_copy_paths.h"
#include "softrender/pixel/pixel_layout.h"

namespace vorna {

namespace {

// Names the format pairs that have a fixed formula below; Other covers every format that matches
// none of them, and no pair fires for it.
enum class Layout { Other, Palette, R5G6B5, X1R5G5B5, A1R5G5B5, R8G8B8, X8R8G8B8, A8R8G8B8 };

bool HasMasks(const PIXELFORMAT& f, int depth, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
              std::uint32_t alpha) {
    return f.bitDepth == depth && f.redMask == red && f.greenMask == green && f.blueMask == blue &&
           f.alphaMask == alpha;
}

// Any 1-byte format counts as Palette whatever its masks; the rest need depth and all four masks
// to match exactly, so X1R5G5B5 and A1R5G5B5 differ only by the 0x8000 alpha mask, and a 565
// format with any alpha mask falls to Other.
Layout LayoutOf(const PIXELFORMAT& f) {
    if (f.bytesPerPixel == 1) return Layout::Palette;
    if (HasMasks(f, 16, 0xF800, 0x07E0, 0x001F, 0)) return Layout::R5G6B5;
    if (HasMasks(f, 16, 0x7C00, 0x03E0, 0x001F, 0)) return Layout::X1R5G5B5;
    if (HasMasks(f, 16, 0x7C00, 0x03E0, 0x001F, 0x8000)) return Layout::A1R5G5B5;
    if (HasMasks(f, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0)) return Layout::R8G8B8;
    if (HasMasks(f, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0)) return Layout::X8R8G8B8;
    if (HasMasks(f, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)) return Layout::A8R8G8B8;
    return Layout::Other;
}

// Alpha is not checked, so both X8R8G8B8 and A8R8G8B8 destinations match; the R8G8B8 pair that
// uses it forces the top byte to 0xFF either way.
bool HasXrgbColorMasks(const PIXELFORMAT& f) {
    return f.bitDepth == 32 && f.redMask == 0x00FF0000 && f.greenMask == 0x0000FF00 &&
           f.blueMask == 0x000000FF;
}

// Takes a 0x00RRGGBB value and keeps the top 5, 6 and 5 bits of red, green and blue: 0x00FF8040
// gives 0xF800 | 0x0400 | 0x0008 = 0xFC08.
std::uint32_t PaletteToR5G6B5(std::uint32_t e) {
    return ((e >> 8) & 0xF800) | ((e >> 5) & 0x07E0) | ((e >> 3) & 0x001F);
}
// Leaves bit 15 clear; the callers set it as an opaque bit or from the colour key.
std::uint32_t PaletteTo555(std::uint32_t e) {
    return ((e >> 9) & 0x7C00) | ((e >> 6) & 0x03E0) | ((e >> 3) & 0x001F);
}
// Gives the same result as PaletteToR5G6B5 for the same 0x00RRGGBB value, worked per channel.
std::uint32_t Rgb24ToR5G6B5(std::uint32_t v) {
    return (((v >> 16) & 0xFF) >> 3) << 11 | (((v >> 8) & 0xFF) >> 2) << 5 | (v & 0xFF) >> 3;
}
std::uint32_t Rgb24To555(std::uint32_t v) {
    return (((v >> 16) & 0xFF) >> 3) << 10 | (((v >> 8) & 0xFF) >> 3) << 5 | (v & 0xFF) >> 3;
}
// The top byte of the source is dropped, so X and A sources give the same colour.
std::uint32_t XrgbToR5G6B5(std::uint32_t v) {
    return ((v & 0xF8) >> 3) | ((v & 0xFC00) >> 5) | ((v >> 8) & 0xF800);
}
// Only shifts each field to the top of its byte, so the low bits stay zero: white 0xFFFF becomes
// 0x00F8FCF8, with the top byte 0.
std::uint32_t R5G6B5ToXrgb(std::uint32_t v) {
    return ((v & 0x1F) << 3) | ((v & 0x07E0) << 5) | ((v & 0xF800) << 8);
}
// Bits 15..6 move down one, dropping green's lowest bit; blue stays. Example: 0xFFFF gives 0x7FE0
// | 0x1F = 0x7FFF.
std::uint32_t R5G6B5To555(std::uint32_t v) {
    return ((v & 0xFFC0) >> 1) | (v & 0x1F);
}
// Bits 14..5 move up one and bit 15 is dropped; v & 0x3F keeps blue and puts green's lowest bit
// into the new low green bit, so 0x7FFF gives 0xFFFF.
std::uint32_t X555ToR5G6B5(std::uint32_t v) {
    return ((v & 0x7FE0) << 1) | (v & 0x3F);
}

// Runs one formula over the rectangle: the source value of a palette image is its entry. Always true, so
// that a recognised pair can return its result.
template <typename Formula>
bool CopyWithFormula(const PIXELCOPYJOB& job, Formula formula) {
    const int sourceBytes = job.sourceFormat->bytesPerPixel;
    const int destBytes = job.destFormat->bytesPerPixel;
    const bool palette = sourceBytes == 1;
    // The 256 entries are turned into values once, so each pixel costs one table lookup; a byte
    // index cannot go past the table.
    std::uint32_t entries[kPaletteEntryCount];
    if (palette) {
        for (int i = 0; i < kPaletteEntryCount; ++i)
            entries[i] = PaletteEntryValue(job.sourceFormat->palette[i]);
    }
    for (int y = 0; y < job.height; ++y) {
        // Each row starts from its own pitch, so any padding at the end of a row is never read or
        // written.
        const std::uint8_t* source = job.source + static_cast<std::ptrdiff_t>(y) * job.sourcePitch;
        std::uint8_t* dest = job.dest + static_cast<std::ptrdiff_t>(y) * job.destPitch;
        for (int x = 0; x < job.width; ++x, source += sourceBytes, dest += destBytes) {
            // The formula receives the job as well, so the key pairs can compare against keyColor.
            const std::uint32_t v = palette ? entries[*source] : LoadPixel(source, sourceBytes);
            StorePixel(dest, destBytes, formula(job, v));
        }
    }
    return true;
}

// Reduces a 0x00RRGGBB key to the 555 form with bit 15 clear, as R5G6B5To555 produces: 0x00FF00FF
// gives 0x7C00 | 0x1F = 0x7C1F.
std::uint32_t Key555(std::uint32_t key) {
    return (((key >> 16) & 0xF8) << 7) | (((key >> 8) & 0xF8) << 2) | ((key & 0xFF) >> 3);
}

}  // namespace

// Returns false without touching the destination for any pair not listed here.
bool CopyWithSpecialPair(const PIXELCOPYJOB& job) {
    const Layout from = LayoutOf(*job.sourceFormat);
    const Layout to = LayoutOf(*job.destFormat);
    if (from == Layout::Palette && to == Layout::R5G6B5) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB&, std::uint32_t e) { return PaletteToR5G6B5(e); });
    }
    if (from == Layout::Palette && to == Layout::X1R5G5B5) {
        // Bit 15 of a 555 destination is always set.
        return CopyWithFormula(
            job, [](const PIXELCOPYJOB&, std::uint32_t e) { return PaletteTo555(e) | 0x8000u; });
    }
    if (from == Layout::Palette && to == Layout::X8R8G8B8) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB&, std::uint32_t e) { return e | 0xFF000000u; });
    }
    if (from == Layout::R8G8B8 && to == Layout::R5G6B5) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB&, std::uint32_t v) { return Rgb24ToR5G6B5(v); });
    }
    if (from == Layout::R8G8B8 && to == Layout::X1R5G5B5) {
        return CopyWithFormula(job,
                               [](const PIXELCOPYJOB&, std::uint32_t v) { return Rgb24To555(v) | 0x8000u; });
    }
    // Covers X8R8G8B8 and A8R8G8B8 destinations alike, through HasXrgbColorMasks.
    if (from == Layout::R8G8B8 && HasXrgbColorMasks(*job.destFormat)) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB&, std::uint32_t v) { return v | 0xFF000000u; });
    }
    if (from == Layout::X8R8G8B8 && to == Layout::R5G6B5) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB&, std::uint32_t v) { return XrgbToR5G6B5(v); });
    }
    if (from == Layout::R5G6B5 && to == Layout::R8G8B8) {
        // Matches R5G6B5ToXrgb without the top byte: 0xFFFF gives 0xF8FCF8.
        return CopyWithFormula(job, [](const PIXELCOPYJOB&, std::uint32_t v) {
            return ((v & 0x1F) << 3) | ((((v >> 5) & 0x3F) << 2) << 8) | (((v >> 8) & 0xF8) << 16);
        });
    }
    if (from == Layout::R5G6B5 && to == Layout::X8R8G8B8) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB&, std::uint32_t v) { return R5G6B5ToXrgb(v); });
    }
    if (from == Layout::R5G6B5 && to == Layout::X1R5G5B5) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB&, std::uint32_t v) { return R5G6B5To555(v); });
    }
    if (from == Layout::X1R5G5B5 && to == Layout::R5G6B5) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB&, std::uint32_t v) { return X555ToR5G6B5(v); });
    }
    return false;
}

// Alpha is set only where the value differs from keyColor, so pixels of the key colour come out
// with zero alpha.
bool CopyWithSpecialKeyPair(const PIXELCOPYJOB& job) {
    const Layout from = LayoutOf(*job.sourceFormat);
    const Layout to = LayoutOf(*job.destFormat);
    if (from == Layout::Palette && to == Layout::A1R5G5B5) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB& j, std::uint32_t e) {
            // For a palette source the key is compared with the entry's value, not with the index.
            return PaletteTo555(e) | (e != j.keyColor ? 0x8000u : 0);
        });
    }
    if (from == Layout::Palette && to == Layout::A8R8G8B8) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB& j, std::uint32_t e) {
            return e | (e != j.keyColor ? 0xFF000000u : 0);
        });
    }
    if (from == Layout::R8G8B8 && to == Layout::A1R5G5B5) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB& j, std::uint32_t v) {
            return Rgb24To555(v) | (v != j.keyColor ? 0x8000u : 0);
        });
    }
    if (from == Layout::R8G8B8 && to == Layout::A8R8G8B8) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB& j, std::uint32_t v) {
            return v | (v != j.keyColor ? 0xFF000000u : 0);
        });
    }
    // The key test runs at 555 precision, so a pixel matches whenever it agrees with the key in
    // that form: both 0xF81F and 0xF83F match key 0x00FF00FF (each gives 0x7C1F).
    if (from == Layout::R5G6B5 && to == Layout::A1R5G5B5) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB& j, std::uint32_t v) {
            const std::uint32_t p = R5G6B5To555(v);
            return p | (p != Key555(j.keyColor) ? 0x8000u : 0);
        });
    }
    if (from == Layout::R5G6B5 && to == Layout::A8R8G8B8) {
        return CopyWithFormula(job, [](const PIXELCOPYJOB& j, std::uint32_t v) {
            // The colour widens through R5G6B5ToXrgb, but the key test still uses 555 precision.
            return R5G6B5ToXrgb(v) | (R5G6B5To555(v) != Key555(j.keyColor) ? 0xFF000000u : 0);
        });
    }
    return false;
}

}  // namespace vorna
