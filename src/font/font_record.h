// What stands behind a font handle (FONTRECORD): its settings, the system font it draws from, its glyph
// cache (slots, the code table and the cells in a texture graph or in memory), and the font system's
// globals: the handle table, the cache settings and the default font.
#pragma once

#include <cstdint>

#include "core/handle/handle_table.h"
#include "core/lifecycle/engine_hooks.h"
#include "platform/gdi/gdi_font.h"
#include "softrender/pixel/pixel_image.h"

namespace vorna {

inline constexpr int kFontKindEdgeBit = 1;
inline constexpr int kFontKindSmoothBit = 2;

inline constexpr int kGlyphSlotCount = 2025;
inline constexpr int kMaxGlyphCapacity = kGlyphSlotCount - 1;
inline constexpr int kCharCodeCount = 65536;

// The two codes that only advance: space and the double-byte (ideographic) space.
inline constexpr std::uint16_t kSpaceCode = 0x20;
inline constexpr std::uint16_t kWideSpaceCode = 0x4081;

struct GLYPHSLOT;

struct GLYPHCODEENTRY {
    std::int32_t cached;
    GLYPHSLOT* slot;
};

struct GLYPHSLOT {
    std::uint8_t inUse;
    std::int16_t xOffset;  // from the pen to the box's left
    std::int16_t yOffset;  // from the line's top to the box's top
    std::int16_t advance;
    std::int32_t number;  // fixed; gives the cell; -1 after the last usable slot
    std::int16_t boxWidth;
    std::int16_t boxHeight;
    GLYPHCODEENTRY* codeEntry;
};

struct FONTCACHESETTINGS {
    std::int32_t memoryCacheOnly;
    std::int32_t cacheCharCount;  // 0: automatic
};

struct FONTRECORD {
    HANDLEHEAD head;
    std::int32_t* deletionWatch;
    GLYPHSLOT slots[kGlyphSlotCount];
    GLYPHCODEENTRY codes[kCharCodeCount];
    std::int32_t nextSlot;
    std::int32_t capacity;
    std::uint8_t* memoryCache;
    std::int32_t memoryBytesPerRow;
    std::int32_t memoryBitsPerPixel;
    char face[kFontFaceBytes];
    std::int32_t thickness;
    std::int32_t size;
    std::int32_t charHeight;
    std::int32_t leadingOffset;
    std::int32_t italic;
    std::int32_t spacing;
    std::int32_t cellSize;
    plat::FontHandle systemFont;
    std::int32_t kind;
    std::int32_t charCodeType;
    std::int32_t edgeSize;
    std::int32_t cacheWidth;
    std::int32_t cacheHeight;
    std::int32_t cellsPerColumn;
    std::int32_t cacheGraph;
    std::int32_t edgeGraph;
    std::int32_t rebuildGraphs;
    PIXELIMAGE staging;
    std::int32_t textureCache;
};

// The settings a font is built from; -1 stands for the default of each.
struct FONTDESIGN {
    const char* face;
    int size;
    int thickness;
    int kind;
    int charCodeType;
    int edgeSize;
    int italic;
};

inline constexpr int kDefaultFontSize = 16;
inline constexpr int kDefaultFontThickness = 6;

struct DEFAULTFONTSETTINGS {
    char face[kFontFaceBytes];
    std::int32_t size;
    std::int32_t thickness;
    std::int32_t kind;
    std::int32_t charCodeType;
    std::int32_t edgeSize;
    std::int32_t italic;
    std::int32_t spacing;
};

struct FONTSYSTEM {
    std::int32_t started;
    HANDLETABLE table;
    FONTCACHESETTINGS cacheSettings;
    DEFAULTFONTSETTINGS defaults;
    std::int32_t defaultFont;  // -1 when none
    // The default settings whose build failed last, so that a draw does not retry (and log) every frame.
    std::int32_t defaultFailed;
    DEFAULTFONTSETTINGS failedDefaults;
};

extern FONTSYSTEM g_fontSystem;

inline bool IsEdgedKind(int kind) {
    return (kind & kFontKindEdgeBit) != 0;
}
inline bool IsSmoothKind(int kind) {
    return (kind & kFontKindSmoothBit) != 0;
}
// The edge width a kind draws with: none without the edge bit.
inline int EdgeMargin(const FONTRECORD& font) {
    return IsEdgedKind(font.kind) ? font.edgeSize : 0;
}

// The record of a live handle; acceptLoading 0 also refuses a handle still being built. Null otherwise.
FONTRECORD* GetFontRecord(int handle, int acceptLoading = 0);

}  // namespace vorna
