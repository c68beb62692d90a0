// RenderTextRun: the pen walks the string's characters; each glyph is drawn from its cell (the texture
// cache through DrawGraphPart, or turned a quarter for vertical text through DrawGraphQuadF; the memory
// cache pixel by pixel into the MEMIMG target), and every character advances the pen.
#include "font/text_run.h"

#include <algorithm>
#include <cstring>

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "font/font_system.h"
#include "font/glyph_cache.h"
#include "font/glyph_pixels.h"
#include "graphics/draw/clip_area.h"
#include "graphics/draw/draw_calls.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/draw/screen_color.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"
#include "softrender/rect/pinned_int.h"
#include "softrender/rect/rect_clip.h"

namespace vorna {
namespace {

constexpr int kSixteenBits = 16;
constexpr int kBlendGraphWipe = 1;
constexpr float kPixelCentre = 0.5f;

struct RUNCOLORS {
    GLYPHCOLORS pixels;        // screen values for MEMIMG writes
    std::uint32_t textBright;  // 0x00RRGGBB for the draw-bright colour of texture draws
    std::uint32_t edgeBright;
};

std::uint32_t ScaleByBright(std::uint32_t color, std::uint32_t* packed) {
    int r = 0, g = 0, b = 0;
    SplitScreenColor(color, &r, &g, &b);
    r = r * g_drawState.brightRed / 255;
    g = g * g_drawState.brightGreen / 255;
    b = b * g_drawState.brightBlue / 255;
    *packed = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
              static_cast<std::uint32_t>(b);
    const std::uint32_t unused = MakeScreenColor(0, 0, 0);
    return MakeScreenColor(r, g, b) & ~unused;
}

RUNCOLORS MakeRunColors(std::uint32_t text, std::uint32_t edge) {
    RUNCOLORS colors{};
    colors.pixels.text = ScaleByBright(text, &colors.textBright);
    colors.pixels.edge = ScaleByBright(edge, &colors.edgeBright);
    colors.pixels.sixteenBit = ReadScreenColorBits() == kSixteenBits ? 1 : 0;
    return colors;
}

// Where a glyph lands: its box on the target, and for vertical text the quarter turn.
struct GLYPHBOX {
    int left;
    int top;
    int width;  // on the target
    int height;
};

// Positions are pinned to the int range: a glyph pushed past it by a far pen or start is off every target.
GLYPHBOX PlaceGlyph(const FONTRECORD& font, const GLYPHSLOT& slot, int x, int y, int pen, bool vertical) {
    const int along = PinToInt(std::int64_t{vertical ? y : x} + pen + slot.xOffset);
    if (!vertical) {
        return GLYPHBOX{along, PinToInt(std::int64_t{y} + slot.yOffset), slot.boxWidth, slot.boxHeight};
    }
    const std::int64_t right = std::int64_t{x} + font.charHeight - slot.yOffset;
    return GLYPHBOX{PinToInt(right - slot.boxHeight), along, slot.boxHeight, slot.boxWidth};
}

// The far corner of a glyph's box.
int BoxRight(const GLYPHBOX& box) {
    return PinToInt(std::int64_t{box.left} + box.width);
}

int BoxBottom(const GLYPHBOX& box) {
    return PinToInt(std::int64_t{box.top} + box.height);
}

// The pen's advance as an int; a spacing near the int range's ends can take it beyond.
int PenOffset(double pen) {
    return PinToInt(static_cast<std::int64_t>(pen));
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
// box's column (width - 1 - r) and glyph column c in its row c.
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
    const int cellY = slot.number % font.cellsPerColumn * font.cellSize;
    for (int y = cut.top; y < cut.bottom; ++y) {
        for (int x = cut.left; x < cut.right; ++x) {
            const int column = vertical ? y - box.top : x - box.left;
            const int row = vertical ? box.width - 1 - (x - box.left) : y - box.top;
            const GLYPHPIXEL pixel =
                ShadeGlyphPixel(font.kind, MemoryCellValue(font, cellY, column, row), colors);
            if (pixel.written) WriteTargetPixel(run.target, x, y, pixel);
        }
    }
}

void DrawCellHorizontal(const GLYPHBOX& box, int cellX, int cellY, int graph) {
    DrawGraphPart(box.left, box.top, cellX, cellY, box.width, box.height, graph, 1, 0);
}

// The whole cache graph is mapped so that the cell lands turned on the box; the draw area, narrowed to
// the box, keeps every other cell off the screen.
void DrawCellVertical(const FONTRECORD& font, const GLYPHBOX& box, int cellX, int cellY, int graph) {
    const float right = static_cast<float>(std::int64_t{BoxRight(box)} + cellY) - kPixelCentre;
    const float top = static_cast<float>(std::int64_t{box.top} - cellX) - kPixelCentre;
    // The cache graph of an edged font holds the edge images too, right of the glyphs.
    const bool withEdges = graph == font.cacheGraph && IsEdgedKind(font.kind);
    const float width = static_cast<float>((withEdges ? 2 : 1) * font.cacheWidth);
    const float height = static_cast<float>(font.cacheHeight);
    DrawGraphQuadF(right, top, right, top + width, right - height, top + width, right - height, top, graph,
                   1);
}

void DrawGlyphFromTexture(const FONTRECORD& font, const GLYPHSLOT& slot, const GLYPHBOX& box, bool vertical,
                          const RUNCOLORS& colors) {
    const int cellX = slot.number / font.cellsPerColumn * font.cellSize + 1;
    const int cellY = slot.number % font.cellsPerColumn * font.cellSize + 1;
    const INTRECT savedArea = g_drawState.drawArea;
    if (vertical) {
        INTRECT narrowed{PinToInt(std::int64_t{box.left} - 1), box.top,
                         PinToInt(std::int64_t{BoxRight(box)} + 1), BoxBottom(box)};
        ClipRectangle(&narrowed, &savedArea);
        if (narrowed.right <= narrowed.left || narrowed.bottom <= narrowed.top) return;
        SetClipArea(narrowed.left, narrowed.top, narrowed.right, narrowed.bottom);
    }
    const auto drawCell = [&](int graph) {
        if (vertical) {
            DrawCellVertical(font, box, cellX, cellY, graph);
        } else {
            DrawCellHorizontal(box, cellX, cellY, graph);
        }
    };
    if (IsEdgedKind(font.kind) && font.edgeGraph >= 0) {
        SetDrawBrightColor(colors.edgeBright);
        drawCell(font.edgeGraph);
    }
    SetDrawBrightColor(colors.textBright);
    drawCell(font.cacheGraph);
    if (vertical) SetClipArea(savedArea.left, savedArea.top, savedArea.right, savedArea.bottom);
}

// The blend graph and the draw-bright colour that texture draws change, kept for the end of the run.
struct SAVEDDRAWSETTINGS {
    int blendGraph;
    int wipePosition;
    int wipeRange;
    std::uint32_t bright;
};

SAVEDDRAWSETTINGS SaveForTextureDraws() {
    const SAVEDDRAWSETTINGS saved{g_drawState.blendGraph, g_drawState.wipePosition, g_drawState.wipeRange,
                                  DrawBrightColor()};
    if (saved.blendGraph != -1) SelectBlendGraph(-1, 0, 0, 0);
    return saved;
}

void RestoreAfterTextureDraws(const SAVEDDRAWSETTINGS& saved) {
    if (saved.blendGraph != -1) {
        SelectBlendGraph(saved.blendGraph, kBlendGraphWipe, saved.wipePosition, saved.wipeRange);
    }
    SetDrawBrightColor(saved.bright);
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

}  // namespace

int LeadingShift(int font) {
    const FONTRECORD* record = GetFontRecord(font);
    return record != nullptr ? record->leadingOffset / 2 : 0;
}

int RenderTextRun(const TEXTRUN& run, TEXTSIZE* size) {
    FONTRECORD* font = GetFontRecord(run.font);
    if (g_drawState.noDraw != 0 || g_screenState.initialised == 0 || font == nullptr) return -1;
    const bool vertical = run.vertical != 0;
    const int shift = font->leadingOffset / 2;
    const int x = vertical ? PinToInt(std::int64_t{run.x} - shift) : run.x;
    const int y = vertical ? run.y : PinToInt(std::int64_t{run.y} - shift);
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
    const bool toMemImg = drawing && font->textureCache == 0 && run.target != nullptr;
    SAVEDDRAWSETTINGS saved{};
    if (fromTexture) saved = SaveForTextureDraws();
    double pen = 0.0;
    int result = 0;
    for (int i = 0; i < count; ++i) {
        const GLYPHSLOT* slot = FindSlot(font, chars.records[i]);
        if (slot == nullptr) {
            WriteLogText("テキストキャッシュの作成に失敗しました");
            result = -1;
            break;
        }
        const std::uint16_t code = chars.records[i].code;
        const bool blank =
            code == kSpaceCode || code == kWideSpaceCode || (slot->boxWidth == 0 && slot->boxHeight == 0);
        if ((fromTexture || toMemImg) && !blank) {
            const GLYPHBOX box = PlaceGlyph(*font, *slot, x, y, PenOffset(pen), vertical);
            if (fromTexture) {
                DrawGlyphFromTexture(*font, *slot, box, vertical, colors);
            } else {
                DrawGlyphToMemImg(*font, *slot, box, vertical, run, colors.pixels);
            }
        }
        pen += slot->advance + static_cast<double>(font->spacing);
    }
    if (fromTexture) RestoreAfterTextureDraws(saved);
    FreeTrackedMemory(chars.block);
    if (result != 0) return -1;
    if (size != nullptr) {
        *size = vertical ? TEXTSIZE{font->charHeight, PenOffset(pen)}
                         : TEXTSIZE{PenOffset(pen), font->charHeight};
    }
    return PenOffset(pen);
}

}  // namespace vorna
