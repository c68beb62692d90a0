// Throw-away stand-ins for the font calls the game draws with, so that the program links until the font
// layer defines them: they draw nothing and return 0. This file goes when the font layer lands.
#include <vorna.h>

int SetDefaultFontSize(int) {
    return 0;
}

int SetDefaultFontFace(const char*, int) {
    return 0;
}

int DrawTextAt(int, int, const char*, unsigned int, unsigned int) {
    return 0;
}

int DrawFormattedTextAt(int, int, unsigned int, const char*, ...) {
    return 0;
}

int PrintScreenLog(const char*, ...) {
    return 0;
}
