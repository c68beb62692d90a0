// Drawing and measuring strings with a font handle or with the default font: the prologue every text
// draw shares (inactive window, masked drawing, subtractive emulation) and the choice between the
// texture-cache path and the software path through the scratch image.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace vorna {

int MeasureTextWidth(const char* text, int byteCount, int font, int vertical);
// 0, or -1 (logged) for an invalid or loading handle.
int DrawTextWithFont(int x, int y, const char* text, std::uint32_t color, int font, std::uint32_t edgeColor,
                     int vertical);
int DrawTextViaCacheGraph(int font, int x, int y, const char* text, std::uint32_t color,
                          std::uint32_t edgeColor, int vertical);
int DrawTextViaMemImg(int font, int x, int y, const char* text, std::uint32_t color, std::uint32_t edgeColor,
                      int vertical);
int DrawTextAt(int x, int y, const char* text, std::uint32_t color, std::uint32_t edgeColor);
// A text formatted below 2048 bytes (a longer one is cut there), drawn with the default font, no edge.
int DrawFormattedTextV(int x, int y, std::uint32_t color, const char* format, va_list arguments);

}  // namespace vorna
