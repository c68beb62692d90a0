/*
 * Keeps a scrolling text log over the screen in one global state. Text is split into characters,
 * packed into fixed-size line buffers, and drawn one line per lineHeight with an edged font the
 * log owns. The printing, line and drawing calls first start the log and make sure its font
 * exists. OutputScreenLogText expands tabs, breaks on newlines and appends the rest through
 * AppendScreenLogChar, which wraps by bytes or pixel width and scrolls through
 * AdvanceScreenLogLine.
 */
#include "font/screen_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/string/char_code.h"
#include "core/window/main_window.h"
#include "font/font_system.h"
#include "font/text_draw.h"
#include "graphics/draw/screen_color.h"
#include "graphics/screen/screen_state.h"
#include "graphics/system/graphics_system.h"

namespace vorna {

SCREENLOGSTATE g_screenLog{};

namespace {

constexpr int kLogLineHeight = 16;
constexpr int kLogTabWidth = 4;
constexpr int kLogFontThickness = 4;
constexpr int kFormattedLogBytes = 1024;
constexpr int kWhite = 255;

// Bytes a printed text drops: bell, backspace, vertical tab, form feed, carriage return and '?'.
bool IsDroppedByte(unsigned char byte) {
    return byte == 7 || byte == 8 || byte == 11 || byte == 12 || byte == 13 || byte == '?';
}

int VisibleLines() {
    int width = 0;
    int height = 0;
    ReadScreenSize(&width, &height);
    // E.g. a 480-high screen at 16 per line gives 30, then held between 1 and kScreenLogLines.
    return std::clamp(height / g_screenLog.lineHeight, 1, kScreenLogLines);
}

int ScreenWidth() {
    int width = 0;
    ReadScreenSize(&width, nullptr);
    return width;
}

// Every operation but the end and the used query starts the log first; false when it cannot.
bool EnsureInitialised() {
    return g_screenLog.initialised != 0 || InitScreenLog() == 0;
}

}  // namespace

int CanInitScreenLog() {
    // 1 only when the screen state is initialised and the main window exists.
    return g_screenState.initialised != 0 && GetMainWindowHwnd() != nullptr ? 1 : 0;
}

int InitScreenLog() {
    if (CanInitScreenLog() == 0) return -1;
    if (g_screenLog.initialised != 0) return 0;
    SCREENLOGSTATE& log = g_screenLog;
    log.initialised = 1;
    log.lineHeight = kLogLineHeight;
    log.font = -1;
    // With font -1 and fontDeleted 1, the next call skips the reuse branch and makes a new font.
    log.fontDeleted = 1;
    CreateScreenLogFont();
    log.used = 0;
    log.tabWidth = kLogTabWidth;
    log.currentLine = 0;
    log.column = 0;
    log.pixelWidth = 0;
    std::memset(log.lines, 0, sizeof(log.lines));
    return 0;
}

int EndScreenLog() {
    SCREENLOGSTATE& log = g_screenLog;
    if (log.initialised == 0) return 0;
    // A font already flagged as deleted is not removed a second time.
    if (log.fontDeleted == 0) RemoveFontHandle(log.font);
    log.fontDeleted = 1;
    log.font = -1;
    log.initialised = 0;
    return 0;
}

int CreateScreenLogFont() {
    SCREENLOGSTATE& log = g_screenLog;
    if (!EnsureInitialised() || log.fontDeleted == 0) return 0;
    // After a device reset the fonts are made again under their handle values, with their watches gone:
    // the log takes its font back instead of making one more each time.
    if (log.font >= 0 && IsFontHandleValid(log.font) != 0) {
        log.fontDeleted = 0;
        WatchFontDeletion(log.font, &log.fontDeleted);
        return 0;
    }
    FONTCACHESETTINGS settings{};
    const FONTDESIGN design{nullptr, log.lineHeight, kLogFontThickness, FONTKIND_EDGED, -1, -1, 0};
    log.font = CreateFontToHandle(GetFontCacheSettings(&settings), design, -1, 0);
    // A font that cannot be made is not asked for again; the log's draws then fail as any bad handle does.
    log.fontDeleted = 0;
    if (log.font >= 0) WatchFontDeletion(log.font, &log.fontDeleted);
    return 0;
}

int IsScreenLogUsed() {
    return g_screenLog.used;
}

int PrintScreenLogV(const char* format, va_list arguments) {
    if (!EnsureInitialised()) return 0;
    // Because the font is checked on each call, a font deleted between calls is taken back or made
    // again before any text is measured.
    CreateScreenLogFont();
    char text[kFormattedLogBytes];
    // Output longer than 1023 bytes is cut; vsnprintf always ends the buffer with a NUL here.
    std::vsnprintf(text, sizeof text, format, arguments);
    // Only formatted printing marks the log used; calling OutputScreenLogText directly does not.
    g_screenLog.used = 1;
    return OutputScreenLogText(text);
}

int OutputScreenLogText(const char* text) {
    if (!EnsureInitialised()) return 0;
    CreateScreenLogFont();
    const int length = static_cast<int>(std::strlen(text));
    for (int position = 0; position < length;) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (byte == '\t') {
            // A tab is tabWidth separate spaces, and any of them can wrap the line.
            for (int i = 0; i < g_screenLog.tabWidth; ++i) AppendScreenLogChar(" ", 1);
            ++position;
        } else if (byte == '\n') {
            AdvanceScreenLogLine();
            ++position;
        } else if (IsDroppedByte(byte)) {
            ++position;
        } else {
            // Moves on by the 1 or 2 bytes the character took, so a double-byte pair is never
            // split.
            position += AppendScreenLogChar(text + position, length - position);
        }
    }
    return 0;
}

int AppendScreenLogChar(const char* text, int remaining) {
    // Returning 1 even on failure still moves the caller's loop forward.
    if (!EnsureInitialised()) return 1;
    CreateScreenLogFont();
    SCREENLOGSTATE& log = g_screenLog;
    const bool lead = IsDoubleByteLead(static_cast<unsigned char>(text[0]), GetCharCodeType()) != 0;
    // A lead byte at the end of the text or before its NUL is taken as one byte.
    const int bytes = lead && remaining > 1 && text[1] != '\0' ? 2 : 1;
    const int width = std::max(0, MeasureTextWidth(text, bytes, log.font, 0));
    // Wraps first when the bytes plus the trailing NUL would not fit in the line, or when the
    // pixel width would reach the screen width; e.g. 630 + 16 on a 640-wide screen wraps.
    if (log.column + bytes >= kScreenLogLineBytes || log.pixelWidth + width >= ScreenWidth()) {
        AdvanceScreenLogLine();
    }
    log.pixelWidth += width;
    char* line = log.lines[log.currentLine];
    std::memcpy(line + log.column, text, bytes);
    log.column += bytes;
    line[log.column] = '\0';
    return bytes;
}

int AdvanceScreenLogLine() {
    if (!EnsureInitialised()) return 0;
    CreateScreenLogFont();
    SCREENLOGSTATE& log = g_screenLog;
    if (log.currentLine + 1 < VisibleLines()) {
        ++log.currentLine;
    } else {
        std::memmove(log.lines[0], log.lines[1],
                     static_cast<std::size_t>(log.currentLine) * kScreenLogLineBytes);
    }
    std::memset(log.lines[log.currentLine], 0, kScreenLogLineBytes);
    log.column = 0;
    log.pixelWidth = 0;
    return 0;
}

int DrawScreenLog() {
    if (!EnsureInitialised()) return 0;
    CreateScreenLogFont();
    const std::uint32_t white = MakeScreenColor(kWhite, kWhite, kWhite);
    const std::uint32_t black = MakeScreenColor(0, 0, 0);
    const int visible = VisibleLines();
    // Every visible line is drawn, empty ones too, top down one lineHeight apart, in white with
    // black passed as the second colour.
    for (int i = 0; i < visible; ++i) {
        DrawTextWithFont(0, i * g_screenLog.lineHeight, g_screenLog.lines[i], white, g_screenLog.font, black,
                         0);
    }
    return 0;
}

}  // namespace vorna
