/*
 * Exercises the GDI-style font layer: face lookup maps requested names to installed families and
 * flags substitutions, CreateGdiFont turns a request into a handle, and text metrics and glyph
 * bitmaps are read back from that handle until DeleteGdiFont. Glyph reads use a two-call protocol,
 * a size query and then a fill, which ReadGlyph wraps. The only shared state is g_substitutions,
 * which the substitution listener fills while a test has it installed.
 */
#include "platform/gdi/gdi_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gdi/face_lookup.h"

namespace {

// Pairs of requested face and chosen family, appended by RecordSubstitution; the test that reads
// it clears it first so earlier font creations don't count.
std::vector<std::pair<std::string, std::string>> g_substitutions;

// Copies both strings into std::string, so the record stays valid after the callback returns.
void RecordSubstitution(const char* requested, const char* family) {
    g_substitutions.emplace_back(requested, family);
}

// Shift-JIS is the default character set, so the Japanese face names and double-byte codes below
// are looked up in the set they belong to.
plat::FontHandle MakeFont(const char* face, int height = 16, int charSet = plat::SHIFTJIS_CHARSET) {
    return plat::CreateGdiFont(plat::FontRequest{height, 600, 0, charSet, face});
}

// size keeps the raw return of the size query, which may be 0 for a blank glyph or GDI_ERROR; bits
// is filled only when size is a real byte count.
struct Glyph {
    plat::GLYPHMETRICS metrics{};
    std::uint32_t size = 0;
    std::vector<std::uint8_t> bits;
};

// The first call, with a zero size and a null buffer, fills the metrics and returns the bytes
// needed. On 0 or GDI_ERROR the glyph comes back with empty bits. Otherwise the buffer is sized to
// match and the second call must report the same count.
Glyph ReadGlyph(plat::FontHandle font, std::uint32_t code, int format) {
    Glyph glyph;
    glyph.size = plat::GetGdiGlyphOutline(font, code, format, &glyph.metrics, 0, nullptr);
    if (glyph.size == plat::GDI_ERROR || glyph.size == 0) return glyph;
    glyph.bits.resize(glyph.size);
    EXPECT_EQ(plat::GetGdiGlyphOutline(font, code, format, &glyph.metrics, glyph.size, glyph.bits.data()),
              glyph.size);
    return glyph;
}

// Takes the first two bytes of the literal as a double-byte code, lead byte high, so bytes 0x88
// 0x9F give 0x889F; the literal must be stored as two bytes.
std::uint32_t ShiftJisCode(const char* character) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(character);
    return bytes[0] << 8 | bytes[1];
}

// Full-width and lower-case spellings of one name map to the same family, and every alias counts
// as a substitution; a name with no alias entry gets a null alias.
TEST(FaceLookup, EngineAndGameFacesMapToInstalledFamilies) {
    const std::pair<const char*, const char*> aliases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ms gothic", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"HGP創英角ﾎﾟｯﾌﾟ体", "MotoyaLMaru"},
    };
    for (const auto& [face, family] : aliases) {
        SCOPED_TRACE(family);
        plat::FaceMatch match;
        ASSERT_TRUE(plat::FindInstalledFace(face, plat::SHIFTJIS_CHARSET, 400, false, &match));
        EXPECT_EQ(match.family, family);
        EXPECT_TRUE(match.substituted);
    }
    EXPECT_EQ(plat::FindFaceAlias("Arial"), nullptr);
}

// Naming an installed family directly is no substitution. An unknown name still gets a match, with
// a font file, but flagged as substituted. An empty name is not flagged.
TEST(FaceLookup, InstalledFamilyIsNotASubstitutionAndUnknownOnesFallBack) {
    plat::FaceMatch installed;
    ASSERT_TRUE(plat::FindInstalledFace("IPAPGothic", plat::SHIFTJIS_CHARSET, 400, false, &installed));
    EXPECT_FALSE(installed.substituted);
    plat::FaceMatch unknown;
    ASSERT_TRUE(
        plat::FindInstalledFace("No Such Face Anywhere", plat::SHIFTJIS_CHARSET, 400, true, &unknown));
    EXPECT_TRUE(unknown.substituted);
    EXPECT_FALSE(unknown.file.empty());
    plat::FaceMatch unnamed;
    ASSERT_TRUE(plat::FindInstalledFace("", plat::SHIFTJIS_CHARSET, 700, false, &unnamed));
    EXPECT_FALSE(unnamed.substituted);
}

// The same aliased face is requested at heights 12, 13 and 14 but must be reported once, and a
// font asking for an installed family reports nothing.
TEST(GdiFont, EachSubstitutionIsReportedOnce) {
    g_substitutions.clear();
    plat::SetFaceSubstitutionListener(RecordSubstitution);
    for (int i = 0; i < 3; ++i) plat::DeleteGdiFont(MakeFont("HGP創英角ﾎﾟｯﾌﾟ体", 12 + i));
    plat::DeleteGdiFont(MakeFont("IPAGothic"));
    // The listener is removed before the assertions, so fonts made by later tests don't append to
    // g_substitutions.
    plat::SetFaceSubstitutionListener(nullptr);
    ASSERT_EQ(g_substitutions.size(), 1u);
    EXPECT_EQ(g_substitutions[0].first, "HGP創英角ﾎﾟｯﾌﾟ体");
    EXPECT_EQ(g_substitutions[0].second, "MotoyaLMaru");
}

// With a positive height of 16 the whole cell is 16 pixels, and ascent plus descent must fill it
// exactly; a null handle yields false instead of metrics.
TEST(GdiFont, MetricsOfAPositiveHeightFillTheCell) {
    plat::FontHandle font = MakeFont("ＭＳ ゴシック");
    ASSERT_NE(font, nullptr);
    plat::TEXTMETRIC m{};
    ASSERT_TRUE(plat::GetGdiTextMetrics(font, &m));
    EXPECT_EQ(m.tmHeight, 16);
    EXPECT_EQ(m.tmAscent + m.tmDescent, m.tmHeight);
    EXPECT_GE(m.tmInternalLeading, 0);
    EXPECT_GE(m.tmMaxCharWidth, 8);
    EXPECT_EQ(m.tmCharSet, plat::SHIFTJIS_CHARSET);
    plat::DeleteGdiFont(font);
    EXPECT_FALSE(plat::GetGdiTextMetrics(nullptr, &m));
}

// Both forms give rows that divide the size evenly and are a multiple of 4 bytes. Mono uses 1 bit
// per pixel padded to 32 bits, so a 13-pixel-wide box takes (13+31)/32*4 = 4 bytes per row. Gray4
// uses one byte per pixel padded to 4, so it takes (13+3)/4*4 = 16. Gray levels run 0 to 16, so a
// solid stroke must reach 16.
TEST(GdiFont, BitmapRowsArePaddedToFourBytesInBothForms) {
    plat::FontHandle font = MakeFont("ＭＳ ゴシック", 24);
    ASSERT_NE(font, nullptr);
    const Glyph mono = ReadGlyph(font, 'W', plat::GGO_BITMAP);
    const Glyph gray = ReadGlyph(font, 'W', plat::GGO_GRAY4_BITMAP);
    for (const Glyph* glyph : {&mono, &gray}) {
        ASSERT_GT(glyph->size, 0u);
        ASSERT_NE(glyph->size, plat::GDI_ERROR);
        EXPECT_EQ(glyph->size % glyph->metrics.gmBlackBoxY, 0u);
        EXPECT_EQ(glyph->size / glyph->metrics.gmBlackBoxY % 4, 0u);
        EXPECT_GT(glyph->metrics.gmCellIncX, 0);
        EXPECT_GT(glyph->metrics.gmptGlyphOrigin.y, 0);
    }
    EXPECT_EQ(mono.size / mono.metrics.gmBlackBoxY, (mono.metrics.gmBlackBoxX + 31) / 32 * 4);
    EXPECT_EQ(gray.size / gray.metrics.gmBlackBoxY, (gray.metrics.gmBlackBoxX + 3) / 4 * 4);
    EXPECT_TRUE(std::any_of(mono.bits.begin(), mono.bits.end(), [](std::uint8_t b) { return b != 0; }));
    EXPECT_EQ(*std::max_element(gray.bits.begin(), gray.bits.end()), 16);
    plat::DeleteGdiFont(font);
}

// A space, single-byte or double-byte, has no pixels and a size of 0, yet still advances the pen.
// A buffer too small for the bitmap, or format 2, returns GDI_ERROR.
TEST(GdiFont, BlankGlyphsAdvanceWithoutPixelsAndSmallBuffersAreRefused) {
    plat::FontHandle font = MakeFont("ＭＳ ゴシック");
    ASSERT_NE(font, nullptr);
    for (std::uint32_t blank : {std::uint32_t{' '}, ShiftJisCode("　")}) {
        const Glyph glyph = ReadGlyph(font, blank, plat::GGO_BITMAP);
        EXPECT_EQ(glyph.size, 0u);
        EXPECT_GT(glyph.metrics.gmCellIncX, 0);
    }
    plat::GLYPHMETRICS metrics{};
    std::uint8_t tiny[4];
    EXPECT_EQ(plat::GetGdiGlyphOutline(font, 'M', plat::GGO_BITMAP, &metrics, sizeof tiny, tiny),
              plat::GDI_ERROR);
    EXPECT_EQ(plat::GetGdiGlyphOutline(font, 'M', 2, &metrics, 0, nullptr), plat::GDI_ERROR);
    plat::DeleteGdiFont(font);
}

// Missing glyphs would all come out as the same box.
TEST(GdiFont, JapaneseCharactersHaveGlyphsOfTheirOwn) {
    // Covers a face that maps directly to an installed family and one that is reached through an
    // alias.
    for (const char* face : {"ＭＳ ゴシック", "HGP創英角ﾎﾟｯﾌﾟ体"}) {
        plat::FontHandle font = MakeFont(face);
        ASSERT_NE(font, nullptr);
        // Identical bitmaps collapse in the set, so its size equals count only when every
        // character drew its own glyph.
        std::set<std::string> bitmaps;
        int count = 0;
        for (const char* character : {"ク", "リ", "ア", "タ", "イ", "ム", "ス", "コ", "評", "価"}) {
            const Glyph glyph = ReadGlyph(font, ShiftJisCode(character), plat::GGO_GRAY4_BITMAP);
            ASSERT_GT(glyph.size, 0u) << character;
            bitmaps.emplace(glyph.bits.begin(), glyph.bits.end());
            ++count;
        }
        EXPECT_EQ(bitmaps.size(), static_cast<std::size_t>(count)) << face;
        plat::DeleteGdiFont(font);
    }
}

// Each thread makes its own font at a different height (12 to 15) and reads 26 glyphs while the
// others do the same.
TEST(GdiFont, ThreadsDrawGlyphsAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            plat::FontHandle font = MakeFont("ＭＳ ゴシック", 12 + t);
            ASSERT_NE(font, nullptr);
            for (std::uint32_t code = 'A'; code <= 'Z'; ++code) {
                EXPECT_GT(ReadGlyph(font, code, plat::GGO_GRAY4_BITMAP).size, 0u);
            }
            plat::DeleteGdiFont(font);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace
