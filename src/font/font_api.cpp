// The public flat functions of fonts and text.
#include <vorna.h>

#include <cstdarg>

#include "core/lifecycle/run_state.h"
#include "font/font_system.h"
#include "font/screen_log.h"
#include "font/text_draw.h"

// Each function here forwards to its vorna counterpart and returns that result unchanged; only the
// two formatted forms and font creation do more.
int SetDefaultFontSize(int size) {
    return vorna::SetDefaultFontSize(size);
}
int SetDefaultFontFace(const char* face, int charCodeType) {
    return vorna::SetDefaultFontFace(face, charCodeType);
}
int DrawTextAt(int x, int y, const char* text, unsigned int color, unsigned int edgeColor) {
    return vorna::DrawTextAt(x, y, text, color, edgeColor);
}
int DrawFormattedTextAt(int x, int y, unsigned int color, const char* format, ...) {
    va_list arguments;
    // The va_list is opened here, consumed only by the V form and closed before its result is
    // returned; PrintScreenLog below follows the same order.
    va_start(arguments, format);
    const int result = vorna::DrawFormattedTextV(x, y, color, format, arguments);
    va_end(arguments);
    return result;
}
int PrintScreenLog(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = vorna::PrintScreenLogV(format, arguments);
    va_end(arguments);
    return result;
}
int CreateFontToHandle(const char* face, int size, int thickness, int fontKind, int charCodeType,
                       int edgeSize, int italic, int wantedHandle) {
    // The global cache settings are copied into a local first; the arguments are packed into
    // FONTDESIGN in its member order, so fontKind lands in kind, and the background-loading flag
    // decides whether the build is queued.
    vorna::FONTCACHESETTINGS settings{};
    const vorna::FONTDESIGN design{face, size, thickness, fontKind, charCodeType, edgeSize, italic};
    return vorna::CreateFontToHandle(vorna::GetFontCacheSettings(&settings), design, wantedHandle,
                                     vorna::GetBackgroundLoading());
}
int DeleteFontToHandle(int font) {
    return vorna::RemoveFontHandle(font);
}
int SetFontSpacing(int spacing, int font) {
    return vorna::SetFontSpacing(spacing, font);
}
int MeasureTextWidth(const char* text, int byteCount, int font, int vertical) {
    return vorna::MeasureTextWidth(text, byteCount, font, vertical);
}
int DrawTextWithFont(int x, int y, const char* text, unsigned int color, int font, unsigned int edgeColor,
                     int vertical) {
    return vorna::DrawTextWithFont(x, y, text, color, font, edgeColor, vertical);
}
