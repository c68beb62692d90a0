// Fonts shaped as the engine expects of the system's font interface: creation from a face name in the
// engine's code page with a height, weight, slant and character set; the text metrics of the result; and
// glyph bitmaps of single characters given in the engine's multi-byte code. Faces come from fontconfig
// (with an alias table for the faces the engine and the game name) and are drawn by FreeType. Every
// call may run on any thread.
#pragma once

#include <cstdint>

namespace plat {

// Character sets (lfCharSet).
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SHIFTJIS_CHARSET = 0x80;
inline constexpr int HANGUL_CHARSET = 0x81;
inline constexpr int GB2312_CHARSET = 0x86;
inline constexpr int CHINESEBIG5_CHARSET = 0x88;

// Weights at and above this take a bold style, or embolden a face that has none.
inline constexpr int FW_SEMIBOLD = 600;

// Glyph formats: 1 bit per pixel, most significant bit first; one byte per pixel of 17 levels (0..16).
// Rows of both are padded to 4 bytes.
inline constexpr int GGO_BITMAP = 1;
inline constexpr int GGO_GRAY4_BITMAP = 5;
inline constexpr std::uint32_t GDI_ERROR = 0xFFFFFFFF;

struct FontRequest {
    int height;  // > 0: cell height (ascent + descent); < 0: character height (em); 0: 12
    int weight;  // 100..900
    int italic;
    int charSet;
    const char* face;  // in the character set's code page; null or empty: the system's default face
};

struct TEXTMETRIC {
    std::int32_t tmHeight;
    std::int32_t tmAscent;
    std::int32_t tmDescent;
    std::int32_t tmInternalLeading;
    std::int32_t tmExternalLeading;
    std::int32_t tmAveCharWidth;
    std::int32_t tmMaxCharWidth;
    std::int32_t tmWeight;
    std::int32_t tmItalic;
    std::int32_t tmCharSet;
};

struct GlyphOrigin {
    std::int32_t x;
    std::int32_t y;
};

struct GLYPHMETRICS {
    std::uint32_t gmBlackBoxX;
    std::uint32_t gmBlackBoxY;
    GlyphOrigin gmptGlyphOrigin;  // the black box's top-left relative to the pen on the baseline, y up
    std::int16_t gmCellIncX;
    std::int16_t gmCellIncY;
};

struct FontObject;
using FontHandle = FontObject*;

// Null when no face can be opened at all.
FontHandle CreateGdiFont(const FontRequest& request);
void DeleteGdiFont(FontHandle font);
// False for a null font.
bool GetGdiTextMetrics(FontHandle font, TEXTMETRIC* metrics);
// character: one byte, or lead << 8 | trail for a double-byte character of the font's character set.
// With a null buffer or size 0, the bytes the bitmap needs; else the bytes written. 0 for a glyph without
// pixels (its metrics are still filled), GDI_ERROR for a bad font or format, or a buffer too small.
std::uint32_t GetGdiGlyphOutline(FontHandle font, std::uint32_t character, int format, GLYPHMETRICS* metrics,
                                 std::uint32_t bufferSize, void* buffer);

// Called once for each face name that a different installed family stands in for: the name as asked
// (in the engine's code page) and the family used (UTF-8). Null stops the calls.
using FaceSubstitutionListener = void (*)(const char* requestedFace, const char* familyUsed);
void SetFaceSubstitutionListener(FaceSubstitutionListener listener);

}  // namespace plat
