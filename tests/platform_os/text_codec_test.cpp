#include "platform/os/text_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Byte texts are written as escapes: this file's narrow literals are compiled into the engine's code page.
struct RoundTripCase {
    int codePage;
    std::string bytes;
    std::u16string wide;
};

const RoundTripCase kRoundTrips[] = {
    // Shift-JIS: 0x95 0x5C is one character whose trail byte is a backslash, followed by a real one.
    {932, "\x95\x5C\x5C", u"\u8868\\"},
    {932, "\x93\xFA\x96\x7B\x8C\xEA", u"\u65E5\u672C\u8A9E"},
    {932, "A\xB1", u"A\uFF71"},  // half-width katakana
    {0, "\x82\xA0", u"\u3042"},  // the default code page is Shift-JIS here
    {936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
    {949, "\xC7\xD1\xB1\xDB", u"\uD55C\uAE00"},
    {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
    {65001, "\xE6\x97\xA5\xF0\x9F\x98\x80", u"\u65E5\U0001F600"},
    {932, "", u""},
};

TEST(TextCodecTest, ConvertsBothWaysTerminatorIncluded) {
    for (const RoundTripCase& entry : kRoundTrips) {
        char16_t wide[32];
        const std::size_t wideUnits = plat::MultiByteToUtf16(entry.codePage, entry.bytes.c_str(), wide, 32);
        ASSERT_EQ(wideUnits, entry.wide.size() + 1) << entry.codePage;
        EXPECT_EQ(std::u16string(wide), entry.wide) << entry.codePage;

        char bytes[32];
        const std::size_t byteCount = plat::Utf16ToMultiByte(entry.codePage, entry.wide.c_str(), bytes, 32);
        ASSERT_EQ(byteCount, entry.bytes.size() + 1) << entry.codePage;
        EXPECT_EQ(std::string(bytes), entry.bytes) << entry.codePage;

        EXPECT_EQ(plat::FromUtf8(entry.codePage, plat::ToUtf8(entry.codePage, entry.bytes)), entry.bytes);
    }
}

TEST(TextCodecTest, SizeQueryAndTooSmallBuffer) {
    const char* text = "\x93\xFA\x96\x7B";  // two characters
    EXPECT_EQ(plat::MultiByteToUtf16(932, text, nullptr, 0), 3u);
    char16_t small[2];
    EXPECT_EQ(plat::MultiByteToUtf16(932, text, small, 2), 0u);
    EXPECT_EQ(plat::Utf16ToMultiByte(932, u"\u65E5\u672C", nullptr, 0), 5u);
    char bytes[4];
    EXPECT_EQ(plat::Utf16ToMultiByte(932, u"\u65E5\u672C", bytes, 4), 0u);
}

TEST(TextCodecTest, UndefinedInputAndMissingCharactersBecomeQuestionMarks) {
    char16_t wide[8];
    // A lead byte followed by a byte that cannot trail it, then a lead byte cut off by the terminator.
    ASSERT_EQ(plat::MultiByteToUtf16(932,
                                     "\x81\x20"
                                     "A\x82",
                                     wide, 8),
              5u);
    EXPECT_EQ(std::u16string(wide), u"? A?");

    char bytes[8];
    ASSERT_EQ(plat::Utf16ToMultiByte(932, u"a\u0E01b", bytes, 8), 4u);  // Thai is not in Shift-JIS
    EXPECT_EQ(std::string(bytes), "a?b");
    EXPECT_EQ(plat::ToUtf8(932, "\x81\x20"), "? ");
}

TEST(TextCodecTest, UnsupportedCodePageOrNullTextGivesNothing) {
    char16_t wide[8];
    char bytes[8];
    EXPECT_FALSE(plat::IsSupportedCodePage(1252));
    EXPECT_EQ(plat::MultiByteToUtf16(1252, "abc", wide, 8), 0u);
    EXPECT_EQ(plat::Utf16ToMultiByte(1252, u"abc", bytes, 8), 0u);
    EXPECT_EQ(plat::MultiByteToUtf16(932, nullptr, wide, 8), 0u);
    EXPECT_EQ(plat::Utf16ToMultiByte(932, nullptr, bytes, 8), 0u);
    EXPECT_EQ(plat::ToUtf8(1252, "abc"), "");
    EXPECT_EQ(plat::FromUtf8(1252, "abc"), "");
}

}  // namespace
