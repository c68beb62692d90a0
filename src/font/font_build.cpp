// BuildFont: the system font with its fall-backs and its one size correction, the cell, and the glyph
// cache in a texture graph (when the device draws) or in memory.
#include <array>
#include <cstring>

#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/string/char_code.h"
#include "font/cache_layout.h"
#include "font/font_system.h"
#include "font/glyph_cache.h"
#include "graphics/draw/subtract_emulation.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"

namespace vorna {
namespace {

// Maps thickness to the system weight: the default thickness 6 asks for weight 600.
constexpr int kWeightPerThickness = 100;
constexpr int kPaletteScreenBits = 8;
constexpr const char* kDefaultFace = "ＭＳ ゴシック";

struct FONTATTEMPT {
    const char* face;
    int charSet;
    int italic;
};

int CharSetOfCodeType(int charCodeType) {
    static constexpr std::array kCharSets{plat::DEFAULT_CHARSET, plat::SHIFTJIS_CHARSET, plat::HANGUL_CHARSET,
                                          plat::CHINESEBIG5_CHARSET, plat::GB2312_CHARSET};
    // charCodeType indexes the table directly, so 1 gives Shift-JIS; negative or too large values
    // fall back to the default set.
    if (charCodeType < 0 || charCodeType >= static_cast<int>(kCharSets.size())) return plat::DEFAULT_CHARSET;
    return kCharSets[charCodeType];
}

// A named face is tried with the font's character set, then the default and the Shift-JIS sets; without
// a name the engine's default face, then any face, upright.
plat::FontHandle CreateSystemFont(const FONTRECORD& font, int height, int charSet) {
    // An empty face, as StoreFace leaves for a null name, takes the unnamed branch; there the
    // later attempts drop italic and the last passes a null face.
    const bool named = font.face[0] != '\0';
    const std::array<FONTATTEMPT, 3> attempts =
        named ? std::array<FONTATTEMPT, 3>{FONTATTEMPT{font.face, charSet, font.italic},
                                           FONTATTEMPT{font.face, plat::DEFAULT_CHARSET, font.italic},
                                           FONTATTEMPT{font.face, plat::SHIFTJIS_CHARSET, font.italic}}
              : std::array<FONTATTEMPT, 3>{FONTATTEMPT{kDefaultFace, charSet, font.italic},
                                           FONTATTEMPT{kDefaultFace, plat::DEFAULT_CHARSET, 0},
                                           FONTATTEMPT{nullptr, plat::DEFAULT_CHARSET, 0}};
    // Attempts run in order and the first font made is returned; the log line below is written
    // only when all three fail.
    for (const FONTATTEMPT& attempt : attempts) {
        const plat::FontRequest request{height, font.thickness * kWeightPerThickness, attempt.italic,
                                        attempt.charSet, attempt.face};
        if (plat::FontHandle made = plat::CreateGdiFont(request)) return made;
    }
    WriteLogText(named ? "指定のフォントの作成に失敗しました\n" : "フォントの作成に失敗しました\n");
    return nullptr;
}

// Internal and external leading are taken out of the line once: the font is made again so that its
// characters fill the requested size, and the line grows by the difference.
plat::FontHandle CreateSizedFont(FONTRECORD* font, int charSet, plat::TEXTMETRIC* metrics) {
    // Worked case: size 12 whose first font reports tmHeight 16 with leading 4 gives fraction 0.25
    // and a new request of 12 / 0.75 = 16; if that font reports tmHeight 21, leadingOffset is 5.
    plat::FontHandle made = CreateSystemFont(*font, font->size, charSet);
    if (made == nullptr) return nullptr;
    plat::GetGdiTextMetrics(made, metrics);
    font->leadingOffset = 0;
    const int leading = metrics->tmInternalLeading + metrics->tmExternalLeading;
    if (leading <= 0) return made;
    const int firstHeight = metrics->tmHeight;
    const float fraction = static_cast<float>(leading) / static_cast<float>(firstHeight);
    const int height = static_cast<int>(static_cast<float>(font->size) / (1.0f - fraction));
    // The first font is deleted before the second is made, so a failing second attempt returns
    // null with nothing held.
    plat::DeleteGdiFont(made);
    made = CreateSystemFont(*font, height, charSet);
    if (made == nullptr) return nullptr;
    plat::GetGdiTextMetrics(made, metrics);
    font->leadingOffset = metrics->tmHeight - firstHeight;
    return made;
}

void FillStagingEmpty(PIXELIMAGE* image) {
    // Only the colour masks are set, so every texel is white with zero alpha, the same value
    // StagingTexel gives for level 0.
    const std::uint32_t white = image->format.redMask | image->format.greenMask | image->format.blueMask;
    FillStagingRect(image, 0, 0, image->width, image->height, white);
}

// Returns 1 when the cache graphs cannot be made, with textureCache cleared, which BuildFont takes
// as the cue to build a memory cache instead; -1 when the staging image fails.
int SetUpTextureCache(FONTRECORD* font, int handle, const FONTCACHESETTINGS& settings, int acceptLoading) {
    const CACHELAYOUT layout = ComputeTextureCacheLayout(font->cellSize, settings.cacheCharCount);
    font->cacheWidth = layout.width;
    font->cacheHeight = layout.height;
    font->capacity = layout.capacity;
    font->cellsPerColumn = layout.height / font->cellSize;
    font->rebuildGraphs = 1;
    if (CreateGlyphCacheGraphs(handle, acceptLoading) != 0) {
        WriteLogText("テクスチャ文字キャッシュの作成に失敗しました\n");
        font->textureCache = 0;
        return 1;
    }
    const bool smooth = IsSmoothKind(font->kind);
    // Chosen with the same smooth/alpha-test pair that CreateGlyphCacheGraphs gives the cache
    // graph, so both follow the font's smooth bit.
    const PIXELFORMAT* format = GetTextureFormatDesc(smooth ? 1 : 0, smooth ? 0 : 1, 0, 0);
    const int width = (IsEdgedKind(font->kind) ? 2 : 1) * font->cacheWidth;
    FreePixelImage(&font->staging);
    if (format == nullptr || CreatePixelImage(width, font->cacheHeight, format, &font->staging) != 0) {
        FreePixelImage(&font->staging);
        WriteLogText("文字キャッシュ基本イメージ用のメモリの確保に失敗しました\n");
        return -1;
    }
    FillStagingEmpty(&font->staging);
    return 0;
}

int SetUpMemoryCache(FONTRECORD* font, int handle, const FONTCACHESETTINGS& settings, int acceptLoading) {
    const CACHELAYOUT layout = ComputeMemoryCacheLayout(font->cellSize, settings.cacheCharCount);
    // Plain fonts store one bit per pixel; every other kind one byte holding the value MemoryValue
    // makes.
    font->memoryBitsPerPixel = font->kind == FONTKIND_PLAIN ? 1 : 8;
    font->capacity = layout.capacity;
    font->cacheWidth = layout.width;
    font->cacheHeight = layout.height;
    // The memory cache is a single column of cells, so CellOf gives x 0 and y = slot × cellSize.
    font->cellsPerColumn = layout.capacity;
    // Rows round up to whole bytes: a 17-pixel cell at 1 bit takes (17 + 7) / 8 = 3 bytes.
    font->memoryBytesPerRow = (font->cellSize * font->memoryBitsPerPixel + 7) / 8;
    FreeTrackedMemory(font->memoryCache);
    font->memoryCache = static_cast<std::uint8_t*>(AllocTrackedMemoryZeroed(
        static_cast<std::size_t>(font->cacheHeight) * font->memoryBytesPerRow, __FILE__, __LINE__));
    if (font->memoryCache == nullptr) {
        WriteLogText("フォントのキャッシュ用メモリの確保に失敗しました in CreateFontToHandle");
        return -1;
    }
    if (CreateGlyphCacheGraphs(handle, acceptLoading) != 0) {
        WriteLogText("フォント用描画スクリーンの作成に失敗しました\n");
        return -1;
    }
    return 0;
}

FONTDESIGN SettleDesign(FONTDESIGN design) {
    // Order matters: the edge bit is tested before edgeSize -1 becomes 1, so the default edge
    // stays unedged, while any width above 1 adds the bit even to an explicit kind.
    if (design.kind == -1) design.kind = FONTKIND_PLAIN;
    if (design.edgeSize > 1) design.kind |= kFontKindEdgeBit;
    if (design.size == -1) design.size = kDefaultFontSize;
    if (design.thickness == -1) design.thickness = kDefaultFontThickness;
    if (design.edgeSize == -1) design.edgeSize = 1;
    if (design.charCodeType == -1) design.charCodeType = GetCharCodeType();
    if (ReadScreenColorBits() == kPaletteScreenBits) design.kind &= ~kFontKindSmoothBit;
    return design;
}

void StoreFace(FONTRECORD* font, const char* face) {
    // The whole buffer is zeroed and at most kFontFaceBytes - 1 bytes copied, so the name always
    // ends in a terminator; a null face leaves it empty.
    std::memset(font->face, 0, sizeof(font->face));
    if (face != nullptr) std::strncpy(font->face, face, kFontFaceBytes - 1);
}

}  // namespace

int BuildFont(const FONTCACHESETTINGS* settings, int handle, const FONTDESIGN& requested, int acceptLoading) {
    if (IsQuitting() != 0) return -1;
    FONTRECORD* font = GetFontRecord(handle, acceptLoading);
    if (font == nullptr) return -1;
    const FONTDESIGN design = SettleDesign(requested);
    // The record's fields are filled before CreateSizedFont because it reads face, size, thickness
    // and italic from the record.
    font->size = design.size;
    font->thickness = design.thickness;
    font->kind = design.kind;
    font->edgeSize = design.edgeSize;
    font->italic = design.italic;
    font->spacing = 0;
    font->textureCache = g_screenState.hardware != 0 && settings->memoryCacheOnly == 0 ? 1 : 0;
    StoreFace(font, design.face);

    plat::TEXTMETRIC metrics{};
    plat::FontHandle made = CreateSizedFont(font, CharSetOfCodeType(design.charCodeType), &metrics);
    // A failure here returns before systemFont is touched, so the record keeps its previous system
    // font.
    if (made == nullptr) return -1;
    const CELLLAYOUT cell = ComputeCellLayout(metrics, EdgeMargin(*font));
    font->cellSize = cell.cellSize;
    font->charHeight = cell.charHeight;
    plat::DeleteGdiFont(font->systemFont);
    font->systemFont = made;

    // Without a texture cache result starts at 1, so both the memory-only case and a texture
    // fallback end in SetUpMemoryCache; -1 from either path fails the build.
    int result = font->textureCache != 0 ? SetUpTextureCache(font, handle, *settings, acceptLoading) : 1;
    if (result > 0) result = SetUpMemoryCache(font, handle, *settings, acceptLoading);
    if (result != 0) return -1;
    // Clearing renumbers the slots for the new capacity, dropping any glyphs cached under the old
    // layout.
    ClearGlyphCache(handle, acceptLoading);
    font->charCodeType = design.charCodeType;
    font->deletionWatch = nullptr;
    return 0;
}

}  // namespace vorna
