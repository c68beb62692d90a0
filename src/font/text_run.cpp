// RenderTextRun: the pen walks the string's characters; each glyph is drawn from its cell (the texture
// cache through the graph drawing calls, the memory cache pixel by pixel into the MEMIMG target), and
// every character advances the pen.
#include "font/text_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "font/font_system.h"
#include "font/glyph_cache.h"
#include "font/glyph_pixels.h"
#include "font/glyph_placement.h"
#include "font/glyph_texture_draw.h"
#include "graphics/draw/screen_color.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "softrender/rect/pinned_int.h"
#include "softrender/rect/rect_clip.h"

namespace vorna {
namespace {

constexpr int kSixteenBits = 16;
// The pen is held this far out at most: far beyond the int range its result is pinned to, near enough
// that adding a step of either sign never meets an infinity of the other.
constexpr double kPenReach = 1e18;
// What the opaque form writes where a glyph's box shows no glyph.
constexpr GLYPHPIXEL kEmptyPixel{true, 0, 0};

struct RUNCOLORS {
    GLYPHCOLORS pixels;  // screen values for MEMIMG writes
    GLYPHTINTS tints;    // draw-bright colours for texture draws
};

struct BRIGHTRGB {
    int r;
    int g;
    int b;
};

BRIGHTRGB ScaleByBright(std::uint32_t color) {
    int r = 0, g = 0, b = 0;
    SplitScreenColor(color, &r, &g, &b);
    return BRIGHTRGB{r * g_drawState.brightRed / 255, g * g_drawState.brightGreen / 255,
                     b * g_drawState.brightBlue / 255};
}

std::uint32_t PackedTint(std::uint32_t color) {
    const BRIGHTRGB rgb = ScaleByBright(color);
    return static_cast<std::uint32_t>(rgb.r) << 16 | static_cast<std::uint32_t>(rgb.g) << 8 |
           static_cast<std::uint32_t>(rgb.b);
}

RUNCOLORS MakeRunColors(std::uint32_t text, std::uint32_t edge) {
    RUNCOLORS colors{};
    colors.pixels.text = TextPixelValue(text);
    colors.pixels.edge = TextPixelValue(edge);
    colors.tints.text = PackedTint(text);
    colors.tints.edge = PackedTint(edge);
    colors.pixels.sixteenBit = ReadScreenColorBits() == kSixteenBits ? 1 : 0;
    return colors;
}

// The factors a run works with: a draw without the scale flag, and every run of a memory-cache font, keeps
// the glyphs' own size; measuring a texture-cache font scales its advances even without the flag.
RUNSCALE EffectiveScale(const TEXTRUN& run, const FONTRECORD& font) {
    if ((run.mode == kTextRunDraw && run.useScale == 0) || font.textureCache == 0) return RUNSCALE{1.0, 1.0};
    return RUNSCALE{run.scaleX, run.scaleY};
}

std::uint8_t MemoryCellValue(const FONTRECORD& font, int cellY, int column, int row) {
    const std::uint8_t* line =
        font.memoryCache + static_cast<std::ptrdiff_t>(cellY + row) * font.memoryBytesPerRow;
    if (font.memoryBitsPerPixel == 1) return (line[column >> 3] >> (7 - (column & 7))) & 1;
    return line[column];
}

void WriteTargetPixel(MEMIMG* target, int x, int y, const GLYPHPIXEL& pixel) {
    const MEMIMGBASE& base = *target->base;
    std::uint8_t* row = target->pixels + static_cast<std::ptrdiff_t>(y) * base.pitch;
    const PIXELFORMAT& format = *base.pixelFormat;
    std::uint32_t value = pixel.color;
    if (base.hasAlpha != 0) value |= (pixel.alpha << format.alphaShift) & format.alphaMask;
    switch (format.bytesPerPixel) {
        case 1:
            row[x] = static_cast<std::uint8_t>(value);
            break;
        case 2:
            reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(value);
            break;
        default:
            reinterpret_cast<std::uint32_t*>(row)[x] = value;
            break;
    }
}

// Writes the glyph's cell pixels that fall inside the clip; for vertical text glyph row r lands in the
// box's column (width - 1 - r) and glyph column c in its row c. The opaque form clears the rest of the box.
void DrawGlyphToMemImg(const FONTRECORD& font, const GLYPHSLOT& slot, const GLYPHBOX& box, bool vertical,
                       const TEXTRUN& run, const GLYPHCOLORS& colors) {
    INTRECT cut{box.left, box.top, BoxRight(box), BoxBottom(box)};
    const INTRECT bounds =
        run.clip != nullptr ? *run.clip : INTRECT{0, 0, run.target->width, run.target->height};
    INTRECT inside = bounds;
    const INTRECT targetRect{0, 0, run.target->width, run.target->height};
    ClipRectangle(&inside, &targetRect);
    ClipRectangle(&cut, &inside);
    if (cut.right <= cut.left || cut.bottom <= cut.top) return;
    const bool opaque = run.transparent == 0;
    const int cellY = slot.number % font.cellsPerColumn * font.cellSize;
    for (int y = cut.top; y < cut.bottom; ++y) {
        for (int x = cut.left; x < cut.right; ++x) {
            const int column = vertical ? y - box.top : x - box.left;
            const int row = vertical ? box.width - 1 - (x - box.left) : y - box.top;
            const GLYPHPIXEL pixel =
                ShadeGlyphPixel(font.kind, MemoryCellValue(font, cellY, column, row), colors);
            if (pixel.written || opaque)
                WriteTargetPixel(run.target, x, y, pixel.written ? pixel : kEmptyPixel);
        }
    }
}

// The slot of a character, rendered alone when the batch could not hold it; null when it cannot be.
const GLYPHSLOT* FindSlot(FONTRECORD* font, const CHARRECORD& record) {
    const GLYPHCODEENTRY& entry = font->codes[record.code];
    if (entry.cached != 0) return entry.slot;
    return RenderGlyphsToCache(font->head.handle, 1, &record);
}

struct CHARARRAY {
    CHARRECORD* records;
    void* block;
};

CHARARRAY MakeCharArray(int byteCount) {
    static CHARRECORD s_records[kStaticCharCount];
    if (byteCount <= kStaticCharCount) return CHARARRAY{s_records, nullptr};
    void* block =
        AllocTrackedMemory(static_cast<std::size_t>(byteCount) * sizeof(CHARRECORD), __FILE__, __LINE__);
    return CHARARRAY{static_cast<CHARRECORD*>(block), block};
}

// Where the walk draws: the texture cache unscaled or scaled, or a MEMIMG; or nowhere when measuring.
struct RUNDRAW {
    bool fromTexture;
    bool scaled;
    bool toMemImg;
};

void DrawGlyph(const FONTRECORD& font, const GLYPHSLOT& slot, const TEXTRUN& run, int x, int y, double pen,
               const RUNSCALE& scale, const RUNDRAW& draw, const RUNCOLORS& colors) {
    const bool vertical = run.vertical != 0;
    if (draw.scaled) {
        DrawScaledGlyphFromTexture(font, slot, PlaceScaledGlyph(font, slot, x, y, pen, scale, vertical),
                                   vertical, colors.tints);
        return;
    }
    const GLYPHBOX box = PlaceGlyph(font, slot, x, y, TruncateToIntRange(pen), vertical);
    if (draw.fromTexture) {
        DrawGlyphFromTexture(font, slot, box, vertical, colors.tints);
    } else {
        DrawGlyphToMemImg(font, slot, box, vertical, run, colors.pixels);
    }
}

bool IsBlank(const CHARRECORD& record, const GLYPHSLOT& slot) {
    return record.code == kSpaceCode || record.code == kWideSpaceCode ||
           (slot.boxWidth == 0 && slot.boxHeight == 0);
}

}  // namespace

std::uint32_t TextPixelValue(std::uint32_t color) {
    const BRIGHTRGB rgb = ScaleByBright(color);
    const std::uint32_t unused = MakeScreenColor(0, 0, 0);
    return MakeScreenColor(rgb.r, rgb.g, rgb.b) & ~unused;
}

int RenderTextRun(const TEXTRUN& run, TEXTSIZE* size) {
    FONTRECORD* font = GetFontRecord(run.font);
    if (g_drawState.noDraw != 0 || g_screenState.initialised == 0 || font == nullptr) return -1;
    if (!std::isfinite(run.scaleX) || !std::isfinite(run.scaleY)) return -1;
    const bool vertical = run.vertical != 0;
    // The shift follows the caller's vertical factor even where the glyphs are then drawn unscaled.
    const int shift = TruncateToIntRange(font->leadingOffset * run.scaleY) / 2;
    const int x = vertical ? PinToInt(std::int64_t{run.x} - shift) : run.x;
    const int y = vertical ? run.y : PinToInt(std::int64_t{run.y} - shift);
    const RUNSCALE scale = EffectiveScale(run, *font);
    const double penScale = vertical ? scale.y : scale.x;
    if (run.text == nullptr || run.text[0] == '\0') return 0;
    const RUNCOLORS colors = run.mode == kTextRunDraw ? MakeRunColors(run.color, run.edgeColor) : RUNCOLORS{};

    int byteCount = static_cast<int>(std::strlen(run.text));
    if (run.byteCount >= 0 && run.byteCount < byteCount) byteCount = run.byteCount;
    const CHARARRAY chars = MakeCharArray(byteCount);
    if (chars.records == nullptr) return -1;
    int count = 0;
    if (CacheStringGlyphs(byteCount, run.text, run.font, chars.records, &count) != 0) {
        FreeTrackedMemory(chars.block);
        return -1;
    }
    const bool drawing = run.mode == kTextRunDraw;
    const bool fromTexture = drawing && font->textureCache != 0;
    const RUNDRAW draw{fromTexture, fromTexture && run.useScale != 0,
                       drawing && font->textureCache == 0 && run.target != nullptr};
    SAVEDDRAWSETTINGS saved{};
    if (draw.fromTexture) saved = SaveForTextureDraws();
    double pen = 0.0;
    int result = 0;
    for (int i = 0; i < count; ++i) {
        const GLYPHSLOT* slot = FindSlot(font, chars.records[i]);
        if (slot == nullptr) {
            WriteLogText("テキストキャッシュの作成に失敗しました");
            result = -1;
            break;
        }
        if ((draw.fromTexture || draw.toMemImg) && !IsBlank(chars.records[i], *slot)) {
            DrawGlyph(*font, *slot, run, x, y, pen, scale, draw, colors);
        }
        const double step = (slot->advance + static_cast<double>(font->spacing)) * penScale;
        pen = std::clamp(pen + step, -kPenReach, kPenReach);
    }
    if (draw.fromTexture) RestoreAfterTextureDraws(saved);
    FreeTrackedMemory(chars.block);
    if (result != 0) return -1;
    const int reach = TruncateToIntRange(pen);
    if (size != nullptr)
        *size = vertical ? TEXTSIZE{font->charHeight, reach} : TEXTSIZE{reach, font->charHeight};
    return reach;
}

}  // namespace vorna
