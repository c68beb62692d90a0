// Glyph bitmaps of single characters: the engine's multi-byte code turned into Unicode by the font's code
// page, the glyph drawn by FreeType (styled where the face lacks the style asked for) and written in the
// two row-padded forms the engine's glyph cache reads.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cstring>
#include <mutex>

#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi_font.h"
#include "platform/os/text_codec.h"

namespace plat {
namespace {

constexpr int kGrayLevels = 16;  // the top level; 17 levels in all
constexpr int kFullCoverage = 255;
constexpr std::uint32_t kRowAlignment = 4;

// A value above 0xFF is split into lead and trail bytes, and any other value is sent as one byte;
// the rest of the buffer stays zero. When MultiByteToUtf16 returns less than 2 the result is '?';
// otherwise only the first UTF-16 unit is used.
char32_t ToUnicode(std::uint32_t character, int codePage) {
    char bytes[3] = {};
    if (character > 0xFF) {
        bytes[0] = static_cast<char>(character >> 8);
        bytes[1] = static_cast<char>(character & 0xFF);
    } else {
        bytes[0] = static_cast<char>(character);
    }
    char16_t units[4] = {};
    if (MultiByteToUtf16(codePage, bytes, units, 4) < 2) return U'?';
    return units[0];
}

// Example: a width of 10 takes 2 bytes in GGO_BITMAP and 10 in GGO_GRAY4_BITMAP, which pad to 4
// and 12.
std::uint32_t RowPitch(std::uint32_t width, int format) {
    const std::uint32_t bytes = format == GGO_BITMAP ? (width + 7) / 8 : width;
    return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

bool RenderGlyph(const FontObject& font, char32_t unicode, int format) {
    const bool mono = format == GGO_BITMAP;
    // A character the face lacks gets index 0, and that glyph is the one drawn.
    const FT_UInt index = FT_Get_Char_Index(font.face, unicode);
    // Gray loading skips embedded bitmaps, so the glyph comes from its outline; mono loading uses
    // the monochrome hinting target.
    const FT_Int32 loadFlags = mono ? FT_LOAD_TARGET_MONO : (FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP);
    if (FT_Load_Glyph(font.face, index, loadFlags) != 0) return false;
    FT_GlyphSlot slot = font.face->glyph;
    // The slant is added before emboldening, and both work on the loaded glyph before it is
    // rendered.
    if (font.oblique) FT_GlyphSlot_Oblique(slot);
    if (font.embolden) FT_GlyphSlot_Embolden(slot);
    return FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0;
}

// Blank glyphs may still come with a box of unset pixels.
bool HasPixels(const FT_Bitmap& bitmap) {
    // A mono row holds (width + 7) / 8 bytes; only those bytes are scanned, never the pitch
    // padding.
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const std::uint8_t* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        const unsigned bytes =
            bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (bitmap.width + 7) / 8 : bitmap.width;
        for (unsigned i = 0; i < bytes; ++i) {
            if (line[i] != 0) return true;
        }
    }
    return false;
}

void FillMetrics(const FT_GlyphSlot slot, bool empty, GLYPHMETRICS* metrics) {
    const FT_Bitmap& bitmap = slot->bitmap;
    // A glyph without pixels reports a one-pixel box, as the system's interface does.
    metrics->gmBlackBoxX = empty ? 1 : bitmap.width;
    metrics->gmBlackBoxY = empty ? 1 : bitmap.rows;
    metrics->gmptGlyphOrigin = {slot->bitmap_left, slot->bitmap_top};
    // The advance is in 26.6 fixed point and is rounded to the nearest pixel; for example 736
    // (11.5 pixels) gives 12.
    metrics->gmCellIncX = static_cast<std::int16_t>((slot->advance.x + 32) >> 6);
    metrics->gmCellIncY = 0;
}

// Maps coverage 0..top to levels 0..16 with rounding. With 256 grays, top is 255, so 255 gives 16
// and 128 gives 8. A bitmap reporting at most one gray is read as 0..255.
std::uint8_t GrayLevel(std::uint8_t coverage, int grays) {
    const int top = grays > 1 ? grays - 1 : kFullCoverage;
    return static_cast<std::uint8_t>((coverage * kGrayLevels + top / 2) / top);
}

void CopyBitmap(const FT_Bitmap& bitmap, int format, std::uint32_t pitch, std::uint8_t* out) {
    // Clearing first keeps the row padding and the unset mono bits at zero, since bits are only
    // ORed in below.
    std::memset(out, 0, pitch * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const std::uint8_t* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        std::uint8_t* dest = out + row * pitch;
        // Mono pixels are already packed most significant bit first, so each row is copied as it
        // is.
        if (format == GGO_BITMAP && bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            std::memcpy(dest, source, (bitmap.width + 7) / 8);
            continue;
        }
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const std::uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                           ? ((source[column / 8] >> (7 - column % 8)) & 1) * kFullCoverage
                                           : source[column];
            if (format == GGO_BITMAP) {
                // A gray pixel of 127 or more sets the bit when a 1-bit bitmap is asked for.
                if (value >= kFullCoverage / 2)
                    dest[column / 8] |= static_cast<std::uint8_t>(0x80 >> (column % 8));
            } else {
                // Mono pixels become level 0 or 16; gray pixels are rescaled to the 17 levels.
                dest[column] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (value != 0 ? kGrayLevels : 0)
                                                                       : GrayLevel(value, bitmap.num_grays);
            }
        }
    }
}

}  // namespace

std::uint32_t GetGdiGlyphOutline(FontHandle font, std::uint32_t character, int format, GLYPHMETRICS* metrics,
                                 std::uint32_t bufferSize, void* buffer) {
    // The arguments are checked before any work. The code-page conversion then runs outside the
    // lock, since it makes no FreeType call.
    if (font == nullptr || metrics == nullptr || (format != GGO_BITMAP && format != GGO_GRAY4_BITMAP)) {
        return GDI_ERROR;
    }
    const char32_t unicode = ToUnicode(character, font->codePage);
    std::lock_guard lock(FreeTypeMutex());
    if (!RenderGlyph(*font, unicode, format)) return GDI_ERROR;
    const FT_GlyphSlot slot = font->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool empty = !HasPixels(bitmap);
    FillMetrics(slot, empty, metrics);
    // A blank glyph returns 0 with its metrics filled and writes nothing, even into a buffer that
    // was given.
    if (empty) return 0;
    const std::uint32_t pitch = RowPitch(bitmap.width, format);
    const std::uint32_t size = pitch * bitmap.rows;
    // Example size query: a glyph 10 pixels wide and 12 rows high in gray needs 12 * 12 = 144
    // bytes.
    if (buffer == nullptr || bufferSize == 0) return size;
    // A buffer that is too small gets GDI_ERROR, and nothing is written to it.
    if (bufferSize < size) return GDI_ERROR;
    CopyBitmap(bitmap, format, pitch, static_cast<std::uint8_t*>(buffer));
    return size;
}

}  // namespace plat
