// The graphics system started with the font system joined to it (as the engine's hooks join them), on
// the software renderer at 16 or 32 bits or on the OpenGL device, and helpers that read the glyphs the
// platform layer gives, so that tests can say where a glyph's pixels must land.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/lifecycle/engine_hooks.h"
#include "font/font_system.h"
#include "font/screen_log.h"
#include "graphics_draw/draw_test_support.h"
#include "platform/gdi/gdi_font.h"

namespace vorna::test {

class FontTest : public DrawTest {
  protected:
    ::testing::AssertionResult StartWithFonts(DrawBackend backend, int colorBits = 32) {
        g_engineHooks.startUpFontSystem = StartUpFontSystem;
        g_engineHooks.shutDownFontSystem = ShutDownFontSystem;
        g_engineHooks.queryDefaultFont = QueryDefaultFontSettings;
        g_engineHooks.applyDefaultFont = SetDefaultFontSettings;
        // The default face outlives a restart of the fonts, as it outlives a screen-mode change.
        g_fontSystem.defaults.face[0] = '\0';
        return Start(backend, colorBits);
    }

    void TearDown() override {
        EndScreenLog();
        DrawTest::TearDown();
        g_engineHooks.startUpFontSystem = nullptr;
        g_engineHooks.shutDownFontSystem = nullptr;
        g_engineHooks.queryDefaultFont = nullptr;
        g_engineHooks.applyDefaultFont = nullptr;
    }
};

// A glyph of a font's system font as 0/level pixels, row by row, with where its box starts below the line's
// top (the font's ascent minus the glyph's origin) and right of the pen.
struct FixtureGlyph {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<std::uint8_t> levels;  // 0..16

    std::uint8_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return levels[static_cast<std::size_t>(y) * width + x];
    }
};

inline FixtureGlyph ReadFixtureGlyph(const FONTRECORD& font, std::uint32_t code, bool smooth) {
    FixtureGlyph glyph;
    const int format = smooth ? plat::GGO_GRAY4_BITMAP : plat::GGO_BITMAP;
    plat::GLYPHMETRICS gm{};
    const std::uint32_t size = plat::GetGdiGlyphOutline(font.systemFont, code, format, &gm, 0, nullptr);
    glyph.advance = gm.gmCellIncX;
    if (size == 0 || size == plat::GDI_ERROR) return glyph;
    std::vector<std::uint8_t> bits(size);
    plat::GetGdiGlyphOutline(font.systemFont, code, format, &gm, size, bits.data());
    plat::TEXTMETRIC tm{};
    plat::GetGdiTextMetrics(font.systemFont, &tm);
    glyph.width = static_cast<int>(gm.gmBlackBoxX);
    glyph.height = static_cast<int>(gm.gmBlackBoxY);
    glyph.left = gm.gmptGlyphOrigin.x;
    glyph.top = tm.tmAscent - gm.gmptGlyphOrigin.y;
    const int pitch = static_cast<int>(size) / glyph.height;
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const std::uint8_t* row = bits.data() + y * pitch;
            glyph.levels.push_back(smooth ? row[x] : (((row[x / 8] >> (7 - x % 8)) & 1) != 0 ? 16 : 0));
        }
    }
    return glyph;
}

}  // namespace vorna::test
