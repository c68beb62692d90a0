// Filling the glyph cache: slots are taken round-robin, each new character is asked of the system font
// once, laid out in its cell and written in the cache's form: texel alphas of white texels (the texture
// cache, through the staging image) or bits, kinds and levels (the memory cache).
#include "font/glyph_cache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/lifecycle/fatal_error.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/string/char_code.h"
#include "font/font_system.h"
#include "font/glyph_planes.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/graph/graph_record.h"
#include "graphics/screen/screen_state.h"
#include "graphics/transfer/pixel_transfer.h"

namespace vorna {
namespace {

constexpr int kTopLevel = 16;
// Width of a stored level: StagingTexel places it in the top four alpha bits, and the memory cache
// packs glyph and edge into the two nibbles of a byte.
constexpr int kLevelBits = 4;
// The texture cache keeps one pixel free around each glyph box, so that filtering reads no neighbour.
constexpr int kTextureCellMargin = 1;

struct CELLPLACE {
    int x;  // the cell's corner in the cache (glyph half)
    int y;
};

CELLPLACE CellOf(const FONTRECORD& font, int slotNumber) {
    // Cells run down a column first: with cellsPerColumn 8 and cellSize 20, slot 19 is in column
    // 2, row 3, at (40, 60).
    return CELLPLACE{slotNumber / font.cellsPerColumn * font.cellSize,
                     slotNumber % font.cellsPerColumn * font.cellSize};
}

std::uint32_t StagingTexel(const PIXELFORMAT& format, int level) {
    const std::uint32_t white = format.redMask | format.greenMask | format.blueMask;
    if (level <= 0) return white;
    // Worked case for a 4-bit alpha at shift 12: top is 12, level 16 gives (16 << 12) - 1 =
    // 0xFFFF, masked to 0xF000, and level 8 gives 0x7000; a level of 1 gives 0.
    const int top = format.alphaShift + format.alphaWidth - kLevelBits;
    const std::uint32_t alpha =
        top >= 0 ? (static_cast<std::uint32_t>(level) << top) - 1 : static_cast<std::uint32_t>(level) >> -top;
    return white | (alpha & format.alphaMask);
}

void WriteStagingTexel(PIXELIMAGE* image, int x, int y, std::uint32_t value) {
    auto* row = static_cast<std::uint8_t*>(image->pixels) + static_cast<std::ptrdiff_t>(y) * image->pitch;
    // A 2-byte format is written as uint16, any other as uint32; pitch is in bytes, so the row is
    // stepped in bytes before the cast.
    if (image->format.bytesPerPixel == 2) {
        reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(value);
    } else {
        reinterpret_cast<std::uint32_t*>(row)[x] = value;
    }
}

void ClearCell(FONTRECORD* font, CELLPLACE cell) {
    // Texture cells are filled with empty texels in the glyph half and, for edged kinds, the edge
    // half; memory cells are zeroed over cellSize whole rows, since the memory cache is one cell
    // wide.
    if (font->textureCache != 0) {
        const PIXELFORMAT& format = font->staging.format;
        FillStagingRect(&font->staging, cell.x, cell.y, font->cellSize, font->cellSize,
                        StagingTexel(format, 0));
        if (IsEdgedKind(font->kind)) {
            FillStagingRect(&font->staging, cell.x + font->cacheWidth, cell.y, font->cellSize, font->cellSize,
                            StagingTexel(format, 0));
        }
        return;
    }
    std::memset(font->memoryCache + static_cast<std::ptrdiff_t>(cell.y) * font->memoryBytesPerRow, 0,
                static_cast<std::size_t>(font->cellSize) * font->memoryBytesPerRow);
}

EDGEGATHER GatherOf(const FONTRECORD& font) {
    // Only the smooth edged kind gathers its edge differently, and then by cache: accumulated for
    // the texture cache, strongest for the memory cache.
    if (font.kind != FONTKIND_SMOOTH_EDGED) return EDGEGATHER::Cover;
    return font.textureCache != 0 ? EDGEGATHER::Accumulated : EDGEGATHER::Strongest;
}

void WriteTextureCell(FONTRECORD* font, CELLPLACE cell, const GLYPHPLANES& planes) {
    const bool smooth = IsSmoothKind(font->kind);
    const bool edged = IsEdgedKind(font->kind);
    const PIXELFORMAT& format = font->staging.format;
    // Only non-zero values are written, relying on ClearCell having emptied the cell; the layout
    // starts one pixel in, the margin's width.
    const int x0 = cell.x + kTextureCellMargin;
    const int y0 = cell.y + kTextureCellMargin;
    for (int y = 0; y < planes.size; ++y) {
        for (int x = 0; x < planes.size; ++x) {
            const std::uint8_t glyph = planes.glyph[y * planes.size + x];
            const std::uint8_t edge = planes.edge[y * planes.size + x];
            if (glyph != 0) WriteStagingTexel(&font->staging, x0 + x, y0 + y, StagingTexel(format, glyph));
            if (edged && edge != 0) {
                // A non-smooth edge is stored at the top level so it draws opaque.
                const int level = smooth ? edge : kTopLevel;
                WriteStagingTexel(&font->staging, font->cacheWidth + x0 + x, y0 + y,
                                  StagingTexel(format, level));
            }
        }
    }
    // The whole cell goes to the same place in cacheGraph, then the matching cell of the edge
    // half.
    const INTRECT glyphRect{cell.x, cell.y, cell.x + font->cellSize, cell.y + font->cellSize};
    UploadImageToGraphRect(&font->staging, nullptr, &glyphRect, cell.x, cell.y, font->cacheGraph, 0);
    if (edged) {
        const INTRECT edgeRect{glyphRect.left + font->cacheWidth, glyphRect.top,
                               glyphRect.right + font->cacheWidth, glyphRect.bottom};
        UploadImageToGraphRect(&font->staging, nullptr, &edgeRect, edgeRect.left, edgeRect.top,
                               font->cacheGraph, 0);
    }
}

std::uint8_t MemoryValue(int kind, std::uint8_t glyph, std::uint8_t edge) {
    // Glyph levels 1..16 become 0..15 so they fit a nibble; 0 and 1 both give 0.
    const std::uint8_t coverage = glyph > 0 ? glyph - 1 : 0;
    switch (kind) {
        case FONTKIND_EDGED:
            // Edged, not smooth: 1 for glyph, 2 for edge, 0 for neither, and the glyph wins where
            // both are set.
            return glyph != 0 ? 1 : (edge != 0 ? 2 : 0);
        case FONTKIND_SMOOTH:
            return coverage;
        default:
            // Smooth edged: coverage in the low nibble, edge level in the high one; glyph 16 with
            // edge 3 gives 15 | 48 = 63.
            return static_cast<std::uint8_t>(coverage | edge << kLevelBits);
    }
}

void WriteMemoryCell(FONTRECORD* font, CELLPLACE cell, const GLYPHPLANES& planes) {
    for (int y = 0; y < planes.size; ++y) {
        std::uint8_t* row =
            font->memoryCache + static_cast<std::ptrdiff_t>(cell.y + y) * font->memoryBytesPerRow;
        for (int x = 0; x < planes.size; ++x) {
            const std::uint8_t glyph = planes.glyph[y * planes.size + x];
            if (font->kind == FONTKIND_PLAIN) {
                // Plain fonts pack eight pixels a byte, leftmost in the top bit: x 10 sets 0x20 in
                // byte 1; the OR relies on ClearCell having zeroed the row.
                if (glyph != 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                continue;
            }
            row[x] = MemoryValue(font->kind, glyph, planes.edge[y * planes.size + x]);
        }
    }
}

void TakeSlot(FONTRECORD* font, GLYPHSLOT* slot, std::uint16_t code) {
    const int margin = EdgeMargin(*font);
    // The glyph was cut at its cell's edges, and drawing reads no further than the box: a box larger
    // than the cell would reach into the neighbouring cell, or past the last one.
    const int room = font->cellSize - (font->textureCache != 0 ? kTextureCellMargin : 0);
    // The edge widens the glyph on both sides: edge 2 turns a 10-wide box into 14 and adds 4 to
    // the advance, with the box cut to the cell's room, 19 for a 20-pixel texture cell.
    slot->advance = static_cast<std::int16_t>(slot->advance + 2 * margin);
    slot->boxWidth = static_cast<std::int16_t>(std::min(slot->boxWidth + 2 * margin, room));
    slot->boxHeight = static_cast<std::int16_t>(std::min(slot->boxHeight + 2 * margin, room));
    // Code entry and slot point at each other, so ReleaseSlot can clear the code when the slot is
    // reused; slots are then taken round-robin, evicting the oldest glyph.
    font->codes[code] = GLYPHCODEENTRY{1, slot};
    slot->codeEntry = &font->codes[code];
    slot->inUse = 1;
    if (++font->nextSlot >= font->capacity) font->nextSlot = 0;
}

void ReleaseSlot(GLYPHSLOT* slot) {
    if (slot->inUse == 0) return;
    // Clearing the entry makes the code count as uncached, so the next string that uses it renders
    // it again.
    if (slot->codeEntry != nullptr) *slot->codeEntry = GLYPHCODEENTRY{0, nullptr};
    slot->codeEntry = nullptr;
    slot->inUse = 0;
}

// The system font's code of a character: lead << 8 | trail.
std::uint32_t SystemCharCode(std::uint16_t code) {
    // ReadCharCode keeps the lead byte low; this swaps the bytes back: lead 0x88, trail 0x9F, read
    // as 0x9F88, becomes 0x889F. Single-byte codes pass unchanged.
    return code > 0xFF ? static_cast<std::uint32_t>((code & 0xFF) << 8 | code >> 8) : code;
}

// Renders one character into the next slot; false when the system font refused it (logged).
bool RenderGlyph(FONTRECORD* font, const plat::TEXTMETRIC& metrics, std::uint16_t code,
                 std::vector<std::uint8_t>* outline, GLYPHPLANES* planes) {
    // The slot is released and its cell cleared before the system font is asked, so on failure the
    // slot is left free and nextSlot unmoved, and the next glyph reuses it.
    GLYPHSLOT* slot = &font->slots[font->nextSlot];
    ReleaseSlot(slot);
    const CELLPLACE cell = CellOf(*font, slot->number);
    ClearCell(font, cell);
    const int format = IsSmoothKind(font->kind) ? plat::GGO_GRAY4_BITMAP : plat::GGO_BITMAP;
    plat::GLYPHMETRICS gm{};
    const std::uint32_t character = SystemCharCode(code);
    // A first call with no buffer only returns the size the bitmap needs.
    const std::uint32_t size = plat::GetGdiGlyphOutline(font->systemFont, character, format, &gm, 0, nullptr);
    if (size == plat::GDI_ERROR) {
        WriteLogText("GetGlyphOutline 関数が失敗しました\n");
        return false;
    }
    slot->xOffset = slot->yOffset = 0;
    slot->boxWidth = slot->boxHeight = 0;
    slot->advance = gm.gmCellIncX;
    // Spaces, and any glyph without pixels, only advance.
    if (code != kSpaceCode && code != kWideSpaceCode && size != 0) {
        outline->assign(size, 0);
        if (plat::GetGdiGlyphOutline(font->systemFont, character, format, &gm, size, outline->data()) ==
            plat::GDI_ERROR) {
            WriteLogText("GetGlyphOutline 関数が失敗しました\n");
            return false;
        }
        slot->xOffset = static_cast<std::int16_t>(gm.gmptGlyphOrigin.x);
        // The origin is measured up from the baseline; with ascent 14 and origin y 12 the box top
        // is 2 below the line's top.
        slot->yOffset = static_cast<std::int16_t>(metrics.tmAscent - gm.gmptGlyphOrigin.y);
        slot->boxWidth = static_cast<std::int16_t>(gm.gmBlackBoxX);
        slot->boxHeight = static_cast<std::int16_t>(gm.gmBlackBoxY);
        // Bitmap rows are padded to 4 bytes: 96 bytes over 8 rows give a pitch of 12.
        const int pitch = static_cast<int>(size / gm.gmBlackBoxY) & ~3;
        const int margin = font->textureCache != 0 ? kTextureCellMargin : 0;
        LayOutGlyph(planes, font->cellSize - margin, outline->data(), pitch, static_cast<int>(gm.gmBlackBoxX),
                    static_cast<int>(gm.gmBlackBoxY), format, EdgeMargin(*font), GatherOf(*font));
        if (font->textureCache != 0) {
            WriteTextureCell(font, cell, *planes);
        } else {
            WriteMemoryCell(font, cell, *planes);
        }
    }
    // Spaces and empty glyphs still take a slot, recording their advance with a box of twice the
    // edge margin.
    TakeSlot(font, slot, code);
    return true;
}

bool MayRender() {
    return g_drawState.noDraw == 0 && g_screenState.initialised != 0;
}

// The record lists of one walk (the string's characters, the new ones): static for short strings, else
// one block.
struct CHARLISTS {
    CHARRECORD* records;
    CHARRECORD* fresh;
    void* block;
};

// A string of byteCount bytes has at most byteCount characters, so each list needs that many
// records; short strings use the static arrays, longer ones a tracked block of twice that, records
// first, new ones second. Caller records must hold byteCount entries.
CHARLISTS MakeCharLists(int byteCount, CHARRECORD* callerRecords) {
    static CHARRECORD s_records[kStaticCharCount];
    static CHARRECORD s_fresh[kStaticCharCount];
    if (byteCount <= kStaticCharCount) {
        return CHARLISTS{callerRecords != nullptr ? callerRecords : s_records, s_fresh, nullptr};
    }
    const std::size_t count = static_cast<std::size_t>(byteCount);
    auto* block =
        static_cast<CHARRECORD*>(AllocTrackedMemory(2 * count * sizeof(CHARRECORD), __FILE__, __LINE__));
    if (block == nullptr) return CHARLISTS{nullptr, nullptr, nullptr};
    return CHARLISTS{callerRecords != nullptr ? callerRecords : block, block + count, block};
}

}  // namespace

std::uint16_t ReadCharCode(const char* text, int remaining, int charCodeType, int* bytes) {
    const auto first = static_cast<unsigned char>(text[0]);
    // A lead byte at the end stands alone, so that no walk reads past the text.
    if (IsDoubleByteLead(first, charCodeType) != 0 && remaining > 1 && text[1] != '\0') {
        *bytes = 2;
        return static_cast<std::uint16_t>(first | static_cast<unsigned char>(text[1]) << 8);
    }
    *bytes = 1;
    return first;
}

void FillStagingRect(PIXELIMAGE* image, int x, int y, int width, int height, std::uint32_t value) {
    const int right = std::min(x + width, image->width);
    const int bottom = std::min(y + height, image->height);
    for (int row = std::max(y, 0); row < bottom; ++row) {
        for (int column = std::max(x, 0); column < right; ++column)
            WriteStagingTexel(image, column, row, value);
    }
}

int ClearGlyphCache(int handle, int acceptLoading) {
    FONTRECORD* font = GetFontRecord(handle, acceptLoading);
    if (font == nullptr) return -1;
    // Every code is forgotten and every slot zeroed; slots 0..capacity-1 get their fixed numbers
    // and the one after is marked -1.
    std::memset(font->codes, 0, sizeof(font->codes));
    std::memset(font->slots, 0, sizeof(font->slots));
    for (int i = 0; i < font->capacity; ++i) font->slots[i].number = i;
    font->slots[font->capacity].number = -1;
    font->nextSlot = 0;
    return 0;
}

int CreateGlyphCacheGraphs(int handle, int acceptLoading) {
    FONTRECORD* font = GetFontRecord(handle, acceptLoading);
    if (font == nullptr) return -1;
    // Works only when rebuildGraphs is 1; BuildFont's texture setup sets it, and the flag is
    // handed to WatchGraphDeletion below. It is cleared first, so a failure is not retried until
    // the flag is set again.
    if (font->rebuildGraphs != 1) return 0;
    font->rebuildGraphs = 0;
    RemoveGraphHandle(font->edgeGraph);
    RemoveGraphHandle(font->cacheGraph);
    font->edgeGraph = -1;
    const bool smooth = IsSmoothKind(font->kind);
    const bool edged = IsEdgedKind(font->kind);
    GRAPHCREATESETTINGS settings{};
    CaptureGraphCreateSettings(&settings);
    settings.colorBits = 16;
    settings.emptyGraphAlpha = smooth ? 1 : 0;
    settings.alphaTestFormat = smooth ? 0 : 1;
    // Made at once on this thread; inside the font's creation job the device work goes through the main
    // thread.
    font->cacheGraph = CreateEmptyGraph(&settings, (edged ? 2 : 1) * font->cacheWidth, font->cacheHeight, 0,
                                        0, acceptLoading);
    if (font->cacheGraph < 0) return -1;
    if (edged)
        font->edgeGraph = CreateSubGraphNoWait(font->cacheWidth, 0, font->cacheWidth, font->cacheHeight,
                                               font->cacheGraph, 1);
    WatchGraphDeletion(font->cacheGraph, &font->rebuildGraphs);
    // The new graph is filled from an emptied staging image, and ClearGlyphCache then drops every
    // slot, whose pixels went with the old graph.
    if (font->staging.pixels != nullptr) {
        FillStagingRect(&font->staging, 0, 0, font->staging.width, font->staging.height,
                        StagingTexel(font->staging.format, 0));
        const INTRECT whole{0, 0, font->staging.width, font->staging.height};
        UploadImageToGraphRect(&font->staging, nullptr, &whole, 0, 0, font->cacheGraph, acceptLoading);
    }
    return ClearGlyphCache(handle, acceptLoading);
}

GLYPHSLOT* RenderGlyphsToCache(int handle, int count, const CHARRECORD* chars) {
    FONTRECORD* font = GetFontRecord(handle);
    if (!MayRender() || font == nullptr || count < 1) return nullptr;
    plat::TEXTMETRIC metrics{};
    if (!plat::GetGdiTextMetrics(font->systemFont, &metrics)) {
        ExitOnFatalError("テキストキャッシュサーフェスのＤＣの取得に失敗しました");
    }
    static std::vector<std::uint8_t> outline;
    static GLYPHPLANES planes;
    GLYPHSLOT* last = nullptr;
    for (int i = 0; i < count; ++i) {
        // The index is read before rendering because TakeSlot advances nextSlot; the last
        // successful slot is returned, null when none succeeded.
        const int slotIndex = font->nextSlot;
        if (RenderGlyph(font, metrics, chars[i].code, &outline, &planes)) last = &font->slots[slotIndex];
    }
    return last;
}

int CacheStringGlyphs(int maxBytes, const char* text, int handle, CHARRECORD* records, int* charCount) {
    FONTRECORD* font = GetFontRecord(handle);
    if (font == nullptr) return -1;
    int byteCount = static_cast<int>(std::strlen(text));
    // maxBytes -1 takes the whole string; a smaller limit cuts it.
    if (maxBytes != -1 && maxBytes < byteCount) byteCount = maxBytes;
    const CHARLISTS lists = MakeCharLists(byteCount, records);
    if (lists.records == nullptr) return -1;
    int count = 0;
    int newCount = 0;
    for (int position = 0; position < byteCount;) {
        int bytes = 1;
        const std::uint16_t code =
            ReadCharCode(text + position, byteCount - position, font->charCodeType, &bytes);
        position += bytes;
        lists.records[count++] = CHARRECORD{code, 0};
        // cached doubles as a seen-in-this-string mark, so a repeated code is listed once; new
        // codes stop at capacity, since more would wrap round and overwrite this string's own
        // glyphs.
        if (font->codes[code].cached == 0 && newCount < font->capacity) {
            font->codes[code].cached = 1;
            lists.fresh[newCount++] = CHARRECORD{code, 0};
        }
    }
    // The marks are cleared again before rendering so that TakeSlot sets them with their slots;
    // for "abca" with nothing cached, records hold a, b, c, a and three glyphs are rendered.
    for (int i = 0; i < newCount; ++i) font->codes[lists.fresh[i].code].cached = 0;
    if (newCount > 0) RenderGlyphsToCache(handle, newCount, lists.fresh);
    if (charCount != nullptr) *charCount = count;
    FreeTrackedMemory(lists.block);
    return 0;
}

}  // namespace vorna
