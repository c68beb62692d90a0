// The glyph cache of a font: slots taken round-robin, the code table that finds a character's slot, and
// the cells the glyphs are drawn into (in the staging image and texture graph, or in memory).
#pragma once

#include <cstdint>

#include "font/font_record.h"

namespace vorna {

// A character of a string: its code (first byte | second byte << 8) and a flag byte.
struct CHARRECORD {
    std::uint16_t code;
    std::uint8_t flag;
};

// Strings shorter than this walk through static arrays; longer ones allocate.
inline constexpr int kStaticCharCount = 256;

int ClearGlyphCache(int handle, int acceptLoading);
// Makes the cache graphs when the font's rebuild flag is set. 0, or -1 when they cannot be made.
// acceptLoading is set only by the font's creation job on a worker: the graphs' device work is then done
// by the main thread.
int CreateGlyphCacheGraphs(int handle, int acceptLoading);
// The slot of the last character rendered, or null when refused or count < 1.
GLYPHSLOT* RenderGlyphsToCache(int handle, int count, const CHARRECORD* chars);
// Turns up to maxBytes (-1: all) of the text into records (into records when not null) and renders the
// characters not yet cached in one batch. 0, or -1 for an invalid handle or a failed allocation.
int CacheStringGlyphs(int maxBytes, const char* text, int handle, CHARRECORD* records, int* charCount);

// The code of the character at text (1 or 2 bytes by the lead-byte rule of the type, never more than
// remaining), and its length.
std::uint16_t ReadCharCode(const char* text, int remaining, int charCodeType, int* bytes);
// Stores value into every pixel of the rectangle of a 16- or 32-bit staging image, cut to the image.
void FillStagingRect(PIXELIMAGE* image, int x, int y, int width, int height, std::uint32_t value);

}  // namespace vorna
