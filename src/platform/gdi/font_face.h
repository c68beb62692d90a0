// What stands behind a font handle of gdi_font.h: the FreeType face at its scale, the code page its
// characters are given in, and the style FreeType must add. Shared by the font and glyph sources only.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

#include "platform/gdi/gdi_font.h"

namespace plat {

struct FontObject {
    FT_Face face;
    int codePage;  // of the characters given to the glyph calls
    bool embolden;
    bool oblique;
    TEXTMETRIC metrics;
};

// FreeType's library and its faces may be used by one thread at a time: every call holds this.
std::mutex& FreeTypeMutex();

}  // namespace plat
