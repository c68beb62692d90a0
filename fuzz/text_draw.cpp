// Text drawing and the on-screen log with any bytes: a font of any face name and settings, any Shift-JIS
// bytes measured and drawn with it (across and down, at any place) and with the default font, and any
// bytes printed to the on-screen log that the flip then draws, on the software renderer at 32 bits.
// The input: size, kind bits, thickness, edge size, italic and vertical flags, x and y (two bytes each),
// then the face name, a NUL, the text, a NUL, and the log text.
#include <cstdint>
#include <cstring>
#include <string>

#include "font/screen_log.h"
#include "fuzz_support.h"

namespace {

using vorna::fuzz::InputReader;

// Sizes past this only make glyphs slower to build, not the text's walk different.
constexpr int kMaxFontSize = 64;
constexpr int kMaxEdgeSize = 6;

struct FontChoice {
    int size;
    int kind;
    int thickness;
    int edge;
    int italic;
    int vertical;
};

FontChoice ReadFontChoice(InputReader& in) {
    FontChoice choice{};
    choice.size = in.Byte() % (kMaxFontSize + 1) - 1;  // -1 is the default size
    const std::uint8_t flags = in.Byte();
    choice.kind = flags & 3;
    choice.italic = flags >> 2 & 1;
    choice.vertical = flags >> 3 & 1;
    choice.thickness = in.Byte() % 11 - 1;
    choice.edge = in.Byte() % (kMaxEdgeSize + 1) - 1;
    return choice;
}

// Every input starts with an empty log, as after the log's start.
void ClearScreenLog() {
    vorna::SCREENLOGSTATE& log = vorna::g_screenLog;
    std::memset(log.lines, 0, sizeof(log.lines));
    log.currentLine = log.column = log.pixelWidth = log.used = 0;
}

void DrawWith(int font, const FontChoice& choice, int x, int y, const std::string& text) {
    MeasureTextWidth(text.c_str(), -1, font, choice.vertical);
    MeasureTextWidth(text.c_str(), static_cast<int>(text.size() / 2), font, choice.vertical);
    DrawTextWithFont(x, y, text.c_str(), 0xFFFFFF, font, 0x000000, choice.vertical);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorna::fuzz::StartEngine(vorna::fuzz::Drawing::Software, 32);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const FontChoice choice = ReadFontChoice(in);
    const int x = in.Short();
    const int y = in.Short();
    const std::string face(in.Until('\0'));
    const std::string text(in.Until('\0'));
    const std::string logText(in.Rest());

    const int font = CreateFontToHandle(face.c_str(), choice.size, choice.thickness, choice.kind, -1,
                                        choice.edge, choice.italic, -1);
    if (font != -1) {
        DrawWith(font, choice, x, y, text);
        DeleteFontToHandle(font);
    }
    DrawTextAt(x, y, text.c_str(), 0xFFFFFF, 0);
    ClearScreenLog();
    PrintScreenLog("%s", logText.c_str());
    FlipScreen();
    return 0;
}
