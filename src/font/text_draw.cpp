#include "font/text_draw.h"

#include <cstdio>

#include "core/lifecycle/inactive_wait.h"
#include "core/log/log.h"
#include "font/font_system.h"
#include "font/glyph_cache.h"
#include "font/text_run.h"
#include "graphics/draw/draw_prologue.h"
#include "graphics/draw/draw_settings.h"
#include "graphics/draw/soft_target.h"
#include "graphics/drawstate/draw_state.h"
#include "graphics/system/graphics_system.h"
#include "softrender/memimg/soft_draw_state.h"
#include "softrender/rect/pinned_int.h"
#include "softrender/rect/rect_clip.h"
#include "softrender/soft_blit.h"
#include "vorna.h"

namespace vorna {
namespace {

constexpr int kFormattedTextBytes = 2048;
constexpr int kOpaqueParam = 255;
// The affected rectangle reaches this far beyond the font's size across the line.
constexpr int kAffectedSlack = 3;

bool IsEmpty(const INTRECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// The rectangle the masked drawing and the subtract emulation work over.
INTRECT AffectedRect(const FONTRECORD& font, int x, int y, int vertical) {
    const int shift = font.leadingOffset / 2;
    const INTRECT& area = g_drawState.drawArea;
    const int across = font.size + kAffectedSlack;
    if (vertical != 0) {
        const std::int64_t left = std::int64_t{x} + shift;
        return INTRECT{PinToInt(left), y, PinToInt(left + across), area.bottom};
    }
    const std::int64_t top = std::int64_t{y} - shift;
    return INTRECT{x, PinToInt(top), area.right, PinToInt(top + across)};
}

// A transparent value for the scratch image that neither written colour has.
std::uint32_t PickTransparentColor(std::uint32_t current, std::uint32_t text, std::uint32_t edge) {
    while (current == text || current == edge) ++current;
    return current;
}

}  // namespace

int MeasureTextWidth(const char* text, int byteCount, int font, int vertical) {
    TEXTRUN run{kTextRunMeasure, 0, 0, text, 0, 0, nullptr, nullptr, font, byteCount, vertical};
    return RenderTextRun(run, nullptr);
}

int DrawTextViaCacheGraph(int font, int x, int y, const char* text, std::uint32_t color,
                          std::uint32_t edgeColor, int vertical) {
    const FONTRECORD* record = GetFontRecord(font);
    if (record == nullptr || record->textureCache == 0) return 0;
    CreateGlyphCacheGraphs(font, 0);
    const TEXTRUN run{kTextRunDraw,          x,    y,  text,    color, edgeColor, nullptr,
                      &g_drawState.drawArea, font, -1, vertical};
    RenderTextRun(run, nullptr);
    return 0;
}

int DrawTextViaMemImg(int font, int x, int y, const char* text, std::uint32_t color, std::uint32_t edgeColor,
                      int vertical) {
    const FONTRECORD* record = GetFontRecord(font);
    MEMIMG* target = SoftDrawTarget();
    // A font whose texture cache failed under the device has no software images to draw on.
    if (record == nullptr || UsesDirect3D() != 0 || target == nullptr || IsMemImgValid(target) == 0) return 0;
    const bool smooth = IsSmoothKind(record->kind);
    const int mode = g_drawState.blendMode;
    if (!smooth &&
        (mode == BLENDING_OPAQUE || (mode == BLENDING_ALPHA && g_drawState.blendParam == kOpaqueParam))) {
        const TEXTRUN run{kTextRunDraw,          x,    y,  text,    color, edgeColor, target,
                          &g_drawState.drawArea, font, -1, vertical};
        RenderTextRun(run, nullptr);
        return 0;
    }
    MEMIMG* scratch = smooth ? &g_softScreens.scratchAlpha : &g_softScreens.scratch;
    if (IsMemImgValid(scratch) == 0) return 0;
    TEXTSIZE size{};
    if (RenderTextRun(TEXTRUN{kTextRunMeasure, 0, 0, text, 0, 0, nullptr, nullptr, font, -1, vertical},
                      &size) <= 0) {
        return 0;
    }
    // The text is laid out in the scratch image from its corner, the leading shift taken back so that the
    // box starts at the text's first row, and copied to where the direct form would have drawn it.
    const int shift = record->leadingOffset / 2;
    const int boxX = vertical != 0 ? PinToInt(std::int64_t{x} - shift) : x;
    const int boxY = vertical != 0 ? y : PinToInt(std::int64_t{y} - shift);
    INTRECT scratchRect{0, 0, size.width, size.height};
    const INTRECT scratchBounds{0, 0, scratch->width, scratch->height};
    ClipRectangle(&scratchRect, &scratchBounds);
    INTRECT destRect{boxX, boxY, PinToInt(std::int64_t{boxX} + scratchRect.right),
                     PinToInt(std::int64_t{boxY} + scratchRect.bottom)};
    ClipRectangle(&destRect, &g_drawState.drawArea);
    if (IsEmpty(scratchRect) || IsEmpty(destRect)) return 0;

    // Compared with the values the run writes, not the screen values: those carry the format's unused
    // bits, and black would then never meet the transparent colour it is written as.
    if (!smooth) {
        scratch->base->transparentColor = PickTransparentColor(
            scratch->base->transparentColor, TextPixelValue(color), TextPixelValue(edgeColor));
    }
    FillMemImgPixels(scratch, &scratchRect, smooth ? 0 : scratch->base->transparentColor);
    const int scratchX = PinToInt(std::int64_t{x} - boxX);
    const int scratchY = PinToInt(std::int64_t{y} - boxY);
    const TEXTRUN run{kTextRunDraw, scratchX,     scratchY, text, color,   edgeColor,
                      scratch,      &scratchRect, font,     -1,   vertical};
    RenderTextRun(run, nullptr);

    // The text colours carry the draw-bright colour already.
    const std::uint32_t savedBright = DrawBrightColor();
    const INTRECT savedClip = g_softDrawState.clip;
    SetDrawBrightColor(kBrightOff);
    SetMemImgBrightColor(kBrightOff);
    SetMemImgClipRect(&destRect);
    // Only the text's box of the scratch image is copied, so a blend graph is read over that box alone.
    MEMIMG box{};
    DeriveMemImgView(&box, scratch, 0, 0, scratchRect.right, scratchRect.bottom);
    BlendBlitMemImg(target, &box, boxX, boxY, 1, SoftBlendGraph());
    ReleaseMemImg(&box);
    SetMemImgClipRect(&savedClip);
    SetDrawBrightColor(savedBright);
    SetMemImgBrightColor(savedBright);
    return 0;
}

int DrawTextWithFont(int x, int y, const char* text, std::uint32_t color, int font, std::uint32_t edgeColor,
                     int vertical) {
    if (text == nullptr || text[0] == '\0' || g_drawState.noDraw != 0 || g_drawState.drawAreaEmpty != 0)
        return 0;
    const FONTRECORD* record = GetFontRecord(font);
    if (record == nullptr) return WriteLogText("フォントハンドル値が異常です\n");
    WaitUntilWindowActive();
    const bool onDevice = record->textureCache != 0;
    const INTRECT rect = AffectedRect(*record, x, y, vertical);
    const bool needsRect = IsMaskedDrawingOn() || NeedsSubtractEmulation(onDevice) ||
                           g_drawState.renderTargets[0] == DRAWSCREEN_FRONT;
    if (needsRect && rect.left >= g_drawState.drawArea.right) return 0;
    return RunDrawBrackets(rect, onDevice, [&] {
        if (onDevice) return DrawTextViaCacheGraph(font, x, y, text, color, edgeColor, vertical);
        return DrawTextViaMemImg(font, x, y, text, color, edgeColor, vertical);
    });
}

int DrawTextAt(int x, int y, const char* text, std::uint32_t color, std::uint32_t edgeColor) {
    SyncDefaultFont();
    return DrawTextWithFont(x, y, text, color, GetCurrentDefaultFont(), edgeColor, 0);
}

int DrawFormattedTextV(int x, int y, std::uint32_t color, const char* format, va_list arguments) {
    char text[kFormattedTextBytes];
    std::vsnprintf(text, sizeof text, format, arguments);
    SyncDefaultFont();
    return DrawTextWithFont(x, y, text, color, GetCurrentDefaultFont(), 0, 0);
}

}  // namespace vorna
