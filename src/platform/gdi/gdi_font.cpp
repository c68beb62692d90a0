/*
 * Builds the font handles of gdi_font.h. CreateGdiFont holds the FreeType mutex for the whole
 * call, settles the weight and asks face_lookup for a file. OpenFace then opens that file in
 * FreeType, derives the text metrics and the pixel size from the face's tables, and sizes the
 * face. A substituted face is reported to the listener only after the font opens. The library
 * handle, the listener and the set of reported pairs are shared state, and they are touched only
 * under the mutex.
 */
#include "platform/gdi/gdi_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "platform/gdi/face_lookup.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/text_metrics.h"
#include "platform/os/text_codec.h"

namespace plat {
namespace {

FT_Library g_freeType = nullptr;
FaceSubstitutionListener g_substitutionListener = nullptr;
// Each substitution is reported once, whatever the number of fonts made of it.
std::set<std::pair<std::string, std::string>> g_reportedSubstitutions;

constexpr int kRegularWeight = 400;

// The library is created on first use; a failed initialization leaves the handle null, so callers
// get null and the next font tries again.
FT_Library FreeType() {
    if (g_freeType == nullptr && FT_Init_FreeType(&g_freeType) != 0) g_freeType = nullptr;
    return g_freeType;
}

int CodePageOfCharSet(int charSet) {
    switch (charSet) {
        case HANGUL_CHARSET:
            return kCodePageKorean;
        case GB2312_CHARSET:
            return kCodePageSimplifiedChinese;
        case CHINESEBIG5_CHARSET:
            return kCodePageTraditionalChinese;
        default:
            // Shift-JIS serves the default set and every set not listed, matching the Japanese
            // language that face_lookup chooses for them.
            return kCodePageShiftJis;
    }
}

FaceTables ReadFaceTables(FT_Face face) {
    FaceTables tables{};
    tables.unitsPerEm = face->units_per_EM;
    tables.hheaAscender = face->ascender;
    tables.hheaDescender = face->descender;
    // Without an hhea table, the line gap is the face's line height beyond its
    // ascender-to-descender extent; height 1200, ascender 900 and descender -200 leave 100.
    tables.hheaLineGap = face->height - (face->ascender - face->descender);
    tables.advanceWidthMax = face->max_advance_width;
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        tables.hheaLineGap = hhea->Line_Gap;
        tables.advanceWidthMax = hhea->advance_Width_Max;
    }
    // FreeType marks a face without an OS/2 table with version 0xFFFF; the win extents and average
    // width then stay 0, and ComputeTextMetrics falls back to the hhea extents.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->version != 0xFFFF) {
        tables.winAscent = os2->usWinAscent;
        tables.winDescent = os2->usWinDescent;
        tables.averageWidth = os2->xAvgCharWidth;
    }
    return tables;
}

void ReportSubstitution(const char* requested, const std::string& family) {
    if (g_substitutionListener == nullptr) return;
    if (!g_reportedSubstitutions.emplace(requested, family).second) return;
    g_substitutionListener(requested, family.c_str());
}

FontObject* OpenFace(const FaceMatch& match, const FontRequest& request) {
    FT_Library library = FreeType();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, match.file.c_str(), match.index, &face) != 0)
        return nullptr;
    const ScaledMetrics scaled = ComputeTextMetrics(ReadFaceTables(face), request.height);
    // The size is in 26.6 fixed point at 72 dpi, where points equal pixels, so 10 pixels per em is
    // passed as 640.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(scaled.pixelsPerEm * 64)), 72, 72) !=
        0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto* font = new FontObject{face, CodePageOfCharSet(request.charSet), match.needsEmbolden,
                                match.needsOblique, scaled.metrics};
    // Weight, slant and character set report what was asked for, not what the face has; tmItalic
    // is reduced to 0 or 1.
    font->metrics.tmWeight = request.weight;
    font->metrics.tmItalic = request.italic != 0 ? 1 : 0;
    font->metrics.tmCharSet = request.charSet;
    return font;
}

}  // namespace

std::mutex& FreeTypeMutex() {
    static std::mutex mutex;
    return mutex;
}

FontHandle CreateGdiFont(const FontRequest& request) {
    const char* face = request.face != nullptr ? request.face : "";
    // A weight of 0 or below is taken as regular, and the settled value is used for both the
    // lookup and the metrics.
    const int weight = request.weight > 0 ? request.weight : kRegularWeight;
    std::lock_guard lock(FreeTypeMutex());
    FaceMatch match;
    if (!FindInstalledFace(face, request.charSet, weight, request.italic != 0, &match)) return nullptr;
    FontRequest settled = request;
    settled.weight = weight;
    FontObject* font = OpenFace(match, settled);
    // Only a font that actually opened is reported, and only when face_lookup marked it as
    // substituted.
    if (font != nullptr && match.substituted) ReportSubstitution(face, match.family);
    return font;
}

void DeleteGdiFont(FontHandle font) {
    // A null handle is ignored. The face is released under the mutex, like every other FreeType
    // call.
    if (font == nullptr) return;
    std::lock_guard lock(FreeTypeMutex());
    FT_Done_Face(font->face);
    delete font;
}

bool GetGdiTextMetrics(FontHandle font, TEXTMETRIC* metrics) {
    if (font == nullptr || metrics == nullptr) return false;
    *metrics = font->metrics;
    return true;
}

void SetFaceSubstitutionListener(FaceSubstitutionListener listener) {
    std::lock_guard lock(FreeTypeMutex());
    g_substitutionListener = listener;
}

}  // namespace plat
