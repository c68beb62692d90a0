// The on-screen log: texts printed with PrintScreenLog kept in 80 lines of 255 bytes, wrapped at the
// screen's width and scrolled when the screen is full; the flip draws the visible lines in white with a
// black edge in the log's own font. Main thread only.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace vorna {

inline constexpr int kScreenLogLines = 80;
inline constexpr int kScreenLogLineBytes = 255;

struct SCREENLOGSTATE {
    std::int32_t initialised;
    std::int32_t font;         // -1 when none
    std::int32_t fontDeleted;  // the font's deletion watch: 1 when there is no live log font
    std::int32_t column;       // bytes used in the current line
    std::int32_t currentLine;
    char lines[kScreenLogLines][kScreenLogLineBytes];
    std::int32_t used;  // the flip draws the log once anything was printed
    std::int32_t lineHeight;
    std::int32_t tabWidth;
    std::int32_t pixelWidth;  // of the current line's text
};

extern SCREENLOGSTATE g_screenLog;

// 1 when the graphics system and the main window exist.
int CanInitScreenLog();
// -1 when it cannot start yet; 0.
int InitScreenLog();
int EndScreenLog();
int CreateScreenLogFont();
int IsScreenLogUsed();
// Formats below 1024 bytes (a longer text is cut there) and prints. 0.
int PrintScreenLogV(const char* format, va_list arguments);
int OutputScreenLogText(const char* text);
// Appends the character at text (of at most remaining bytes); the bytes it took.
int AppendScreenLogChar(const char* text, int remaining);
int AdvanceScreenLogLine();
int DrawScreenLog();

}  // namespace vorna
