/*
 * Resolves a face name given in the system code page to an installed font file through fontconfig.
 * FindInstalledFace swaps a known face for its aliased family and builds a query from the family,
 * the character set's language, the weight and the slant. It then takes fontconfig's single best
 * match. ReadMatch copies what is needed out of that match and works out the styles FreeType must
 * add, and HasFamily decides whether the result counts as a substitution.
 */
#include "platform/gdi/face_lookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <array>

#include "platform/gdi/gdi_font.h"
#include "platform/os/text_codec.h"

namespace plat {
namespace {

struct FaceAlias {
    const char* face;
    const char* family;
};

// The system faces the engine and the game were designed with, and the installed families closest to
// them in shape and spacing. Names are in the system's code page, as the engine gives them.
constexpr std::array kFaceAliases{
    FaceAlias{"ＭＳ ゴシック", "IPAGothic"},      FaceAlias{"MS Gothic", "IPAGothic"},
    FaceAlias{"ＭＳ Ｐゴシック", "IPAPGothic"},   FaceAlias{"MS PGothic", "IPAPGothic"},
    FaceAlias{"HGP創英角ﾎﾟｯﾌﾟ体", "MotoyaLMaru"},
};

// Shift-JIS, DEFAULT_CHARSET and every set not listed here reach the default branch.
const char* LanguageOfCharSet(int charSet) {
    switch (charSet) {
        case HANGUL_CHARSET:
            return "ko";
        case GB2312_CHARSET:
            return "zh-cn";
        case CHINESEBIG5_CHARSET:
            return "zh-tw";
        default:
            // The system's own code page is Japanese, so the default set means Japanese too.
            return "ja";
    }
}

FcPattern* BuildQuery(const std::string& family, int charSet, int weight, bool italic) {
    FcPattern* query = FcPatternCreate();
    // An empty family is left out of the query, so the language, weight and slant alone choose the
    // font.
    if (!family.empty())
        FcPatternAddString(query, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(LanguageOfCharSet(charSet)));
    FcPatternAddLangSet(query, FC_LANG, languages);
    FcLangSetDestroy(languages);
    FcPatternAddInteger(query, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(query, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitution passes must run on the query before FcFontMatch is given it.
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    return query;
}

bool HasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    // A font may list several family names; each is compared without regard to case, so a match
    // under any of them is not a substitution.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
    }
    return false;
}

bool ReadMatch(FcPattern* font, int weight, bool italic, FaceMatch* match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
    // The fontconfig strings point into the matched pattern; assigning them to the std::string
    // fields copies them, so they outlive the FcPatternDestroy in FindInstalledFace.
    match->file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(font, FC_INDEX, 0, &match->index) != FcResultMatch) match->index = 0;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
        match->family = reinterpret_cast<const char*>(family);
    }
    int fontWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &fontWeight);
    // Example: a request of weight 700 matched to a face at FC_WEIGHT_REGULAR is emboldened; a
    // face at demibold or above is not.
    match->needsEmbolden = weight >= FW_SEMIBOLD && fontWeight < FC_WEIGHT_DEMIBOLD;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    // Only an upright face gets a slant added; an italic or oblique match is used as it is.
    match->needsOblique = italic && slant == FC_SLANT_ROMAN;
    return true;
}

}  // namespace

const char* FindFaceAlias(const std::string& face) {
    for (const FaceAlias& alias : kFaceAliases) {
        if (strcasecmp(face.c_str(), alias.face) == 0) return alias.family;
    }
    return nullptr;
}

bool FindInstalledFace(const std::string& face, int charSet, int weight, bool italic, FaceMatch* match) {
    if (FcInit() == FcFalse) return false;
    const std::string faceUtf8 = ToUtf8(kCodePageSystemDefault, face);
    // The alias table holds names in the system code page, so the raw name is looked up, not its
    // UTF-8 form.
    const char* alias = FindFaceAlias(face);
    const std::string family = alias != nullptr ? alias : faceUtf8;
    FcPattern* query = BuildQuery(family, charSet, weight, italic);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    if (font == nullptr) return false;
    const bool found = ReadMatch(font, weight, italic, match);
    // An empty face is never a substitution and an aliased face always is; any other name is one
    // when none of the match's families equals it. The flag is set even when ReadMatch failed.
    match->substituted = !faceUtf8.empty() && (alias != nullptr || !HasFamily(font, faceUtf8));
    FcPatternDestroy(font);
    return found;
}

}  // namespace plat
