// The lead-byte rule and the string functions that walk characters: a double-byte character is never
// split, and its trail byte (0x5C, the backslash, above all) never matches a single-byte search.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstring>
#include <string>

#include "core/string/char_code.h"
#include "core/string/string_functions.h"
#include "vorna.h"

namespace vorna {
namespace {

class CharCodeScope {
  public:
    explicit CharCodeScope(int type) : saved_(GetCharCodeType()) { SetCharCodeType(type); }
    ~CharCodeScope() { SetCharCodeType(saved_); }

  private:
    int saved_;
};

struct LeadCase {
    int type;
    unsigned char byte;
    int lead;
};

class LeadByteTest : public testing::TestWithParam<LeadCase> {};

TEST_P(LeadByteTest, RuleFollowsTheType) {
    EXPECT_EQ(IsDoubleByteLead(GetParam().byte, GetParam().type), GetParam().lead)
        << "type " << GetParam().type << " byte 0x" << std::hex << int{GetParam().byte};
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, LeadByteTest,
    testing::Values(LeadCase{CHARCODE_KOREAN, 0xA0, 1}, LeadCase{CHARCODE_KOREAN, 0x80, 1},
                    LeadCase{CHARCODE_KOREAN, 0xFF, 1}, LeadCase{CHARCODE_KOREAN, 0x7F, 0},
                    LeadCase{CHARCODE_TRADCHINESE, 0x80, 1}, LeadCase{CHARCODE_SIMPCHINESE, 0xFE, 1},
                    LeadCase{CHARCODE_SJIS, 0xA0, 0}, LeadCase{CHARCODE_SJIS, 0x80, 0},
                    LeadCase{CHARCODE_SJIS, 0x81, 1}, LeadCase{CHARCODE_SJIS, 0x9F, 1},
                    LeadCase{CHARCODE_SJIS, 0xDF, 0}, LeadCase{CHARCODE_SJIS, 0xE0, 1},
                    LeadCase{CHARCODE_SJIS, 0xFC, 1}, LeadCase{CHARCODE_SJIS, 0xFD, 0},
                    LeadCase{CHARCODE_SJIS, 0x5C, 0}, LeadCase{CHARCODE_DEFAULT, 0x81, 1},
                    LeadCase{CHARCODE_DEFAULT, 0xA0, 0}, LeadCase{99, 0x81, 1}, LeadCase{99, 0xA0, 0}));

struct PosKindCase {
    const char* text;
    int position;
    int kind;
};

class PosKindTest : public testing::TestWithParam<PosKindCase> {};

TEST_P(PosKindTest, KindOfTheByteAtAPosition) {
    EXPECT_EQ(GetDoubleBytePosKind(GetParam().text, GetParam().position, CHARCODE_SJIS), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    ShiftJis, PosKindTest,
    testing::Values(PosKindCase{"\x95\x5C", 0, 1}, PosKindCase{"\x95\x5C", 1, 2},
                    PosKindCase{"\x95\x5C", 2, -1},
                    PosKindCase{"a\x95\x5C"
                                "b",
                                0, 0},
                    PosKindCase{"a\x95\x5C"
                                "b",
                                2, 2},
                    PosKindCase{"a\x95\x5C"
                                "b",
                                3, 0},
                    PosKindCase{"a\x95\x5C"
                                "b",
                                9, -1},
                    // 0xB1 is a half-width single-byte character, so 0x81 after it leads.
                    PosKindCase{"\xB1\x81\x40", 1, 1}, PosKindCase{"\xB1\x81\x40", 2, 2},
                    // A lead byte just before the terminator stands alone.
                    PosKindCase{"a\x95", 1, 0}, PosKindCase{"a\x95", 2, -1}, PosKindCase{"", 0, -1},
                    PosKindCase{"ab", -1, -1}));

struct FindCase {
    int type;
    const char* text;
    char wanted;
    int offset;  // -1: not found
};

class FindCharTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindCharTest, TrailBytesNeverMatch) {
    CharCodeScope type(GetParam().type);
    const char* found = FindCharInString(GetParam().text, GetParam().wanted);
    EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - GetParam().text), GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Texts, FindCharTest,
                         testing::Values(FindCase{CHARCODE_SJIS, "\x95\x5C\\", '\\', 2},
                                         FindCase{CHARCODE_SJIS, "\x95\x5C", '\\', -1},
                                         FindCase{CHARCODE_SJIS, "dir\\\x95\x5C\\", '\\', 3},
                                         FindCase{CHARCODE_SJIS, "\x83\x5C\x95\x5C/x\\", '\\', 6},
                                         FindCase{CHARCODE_SJIS, "\x81\x40@", '@', 2},
                                         FindCase{CHARCODE_SJIS, "\xB1\\", '\\', 1},
                                         FindCase{CHARCODE_SJIS, "abc", 'c', 2},
                                         FindCase{CHARCODE_SJIS, "abc", 'd', -1},
                                         FindCase{CHARCODE_SJIS, "a\x95", '\x95', 1},
                                         FindCase{CHARCODE_KOREAN, "\xB0\x5C\\", '\\', 2},
                                         FindCase{CHARCODE_KOREAN, "\xA0\x5C", '\\', -1},
                                         FindCase{CHARCODE_SJIS, "\xA0\x5C", '\\', 1}));

TEST(UpperCaseStringTest, OnlyAsciiLettersOutsideDoubleByteCharactersChange) {
    CharCodeScope type(CHARCODE_SJIS);
    struct {
        const char* text;
        const char* upper;
    } cases[] = {{"abc\x82\x61", "ABC\x82\x61"},
                 {"\x82\x61"
                  "a",
                  "\x82\x61"
                  "A"},
                 {"x\x95z", "X\x95z"},
                 {"x\x95", "X\x95"},
                 {"Mixed-123_zZ", "MIXED-123_ZZ"},
                 {"", ""}};
    for (const auto& item : cases) {
        char text[32];
        std::strcpy(text, item.text);
        EXPECT_EQ(UpperCaseString(text), text + std::strlen(text));
        EXPECT_STREQ(text, item.upper);
    }
}

TEST(CopyStringTest, ReturnsTheSourcesTerminatorOrTheDestinationForAnEmptySource) {
    char destination[16] = "junk";
    const char* empty = "";
    EXPECT_EQ(CopyString(destination, empty), destination);
    EXPECT_STREQ(destination, "");
    const char* source = "abc";
    EXPECT_EQ(CopyString(destination, source), source + 3);
    EXPECT_STREQ(destination, "abc");
}

struct CopyNCase {
    const char* source;
    int count;
    const char* copied;
    int stoppedAt;  // offset into source; -1: the destination is returned
};

class CopyStringNTest : public testing::TestWithParam<CopyNCase> {};

TEST_P(CopyStringNTest, CopiesWholeCharactersAndTerminates) {
    CharCodeScope type(CHARCODE_SJIS);
    char destination[16];
    std::memset(destination, '#', sizeof(destination));
    const char* stopped = CopyStringN(destination, GetParam().source, GetParam().count);
    EXPECT_STREQ(destination, GetParam().copied);
    EXPECT_EQ(stopped, GetParam().stoppedAt < 0 ? destination : GetParam().source + GetParam().stoppedAt);
}

INSTANTIATE_TEST_SUITE_P(Counts, CopyStringNTest,
                         testing::Values(CopyNCase{"abcdef", 3, "abc", 3}, CopyNCase{"abc", 10, "abc", 3},
                                         CopyNCase{"abc", 0, "", -1}, CopyNCase{"abc", -4, "", -1},
                                         CopyNCase{"a\x95\x5C"
                                                   "b",
                                                   2, "a", 1},
                                         CopyNCase{"a\x95\x5C"
                                                   "b",
                                                   3, "a\x95\x5C", 3},
                                         CopyNCase{"\x95\x5C\x95\x5C", 3, "\x95\x5C", 2}));

TEST(CompareTextTest, EqualIsZeroAndAnyDifferenceIsOne) {
    EXPECT_EQ(CompareText("abc", "abc"), 0);
    EXPECT_EQ(CompareText("abc", "abd"), 1);
    EXPECT_EQ(CompareText("abd", "abc"), 1);
    EXPECT_EQ(CompareText("ab", "abc"), 1);
    // CompareTextN reads exactly count bytes, past a terminator too.
    EXPECT_EQ(CompareTextN("ab\0x", "ab\0y", 3), 0);
    EXPECT_EQ(CompareTextN("ab\0x", "ab\0y", 4), 1);
    EXPECT_EQ(CompareTextN("a", "b", 0), 0);
}

TEST(GetStringLengthTest, CountsBytes) {
    EXPECT_EQ(GetStringLength(""), 0);
    EXPECT_EQ(GetStringLength("a\x95\x5C"), 3);
}

struct RadixCase {
    int value;
    int radix;
    const char* text;
};

class FormatIntegerRadixTest : public testing::TestWithParam<RadixCase> {};

TEST_P(FormatIntegerRadixTest, WritesDigitsAndSign) {
    char buffer[kIntegerRadixBufferSize];
    EXPECT_EQ(FormatIntegerRadix(GetParam().value, buffer, GetParam().radix), buffer);
    EXPECT_STREQ(buffer, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatIntegerRadixTest,
    testing::Values(RadixCase{-255, 16, "-ff"}, RadixCase{0, 10, "0"}, RadixCase{0, 2, "0"},
                    RadixCase{35, 36, "z"}, RadixCase{INT_MAX, 36, "zik0zj"},
                    RadixCase{INT_MAX, 10, "2147483647"}, RadixCase{INT_MIN, 10, "-2147483648"},
                    RadixCase{INT_MIN, 16, "-80000000"},
                    RadixCase{INT_MIN, 2, "-10000000000000000000000000000000"}, RadixCase{-1, 2, "-1"}));

TEST(FormatIntegerRadixTest, RadixOutOfRangeLeavesAnEmptyText) {
    char buffer[kIntegerRadixBufferSize] = "junk";
    EXPECT_EQ(FormatIntegerRadix(10, buffer, 1), nullptr);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(FormatIntegerRadix(10, buffer, 37), nullptr);
    EXPECT_STREQ(buffer, "");
}

TEST(FormatStringTest, StaysInsideTheBufferAndNeverSplitsACharacter) {
    CharCodeScope type(CHARCODE_SJIS);
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(FormatString(buffer, 4, "%s", "abcdef"), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], '#');

    struct {
        const char* text;
        std::size_t size;
        const char* written;
    } cases[] = {{"ab\x95\x5C", 4, "ab"},
                 {"ab\x95\x5C", 5, "ab\x95\x5C"},
                 {"a\x95\x5C"
                  "b",
                  4, "a\x95\x5C"},
                 {"\xB1\xB2\xB3", 3, "\xB1\xB2"},
                 {"xyz", 1, ""}};
    for (const auto& item : cases) {
        char out[8];
        FormatString(out, item.size, "%s", item.text);
        EXPECT_STREQ(out, item.written) << item.text << " into " << item.size;
    }
}

int FormatIntoV(char* buffer, std::size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int written = FormatStringV(buffer, size, format, arguments);
    va_end(arguments);
    return written;
}

TEST(FormatStringTest, VariantReturnsTheBytesWritten) {
    char buffer[16];
    EXPECT_EQ(FormatIntoV(buffer, sizeof(buffer), "%d-%s", 42, "x"), 4);
    EXPECT_STREQ(buffer, "42-x");
    EXPECT_EQ(FormatIntoV(buffer, 3, "%d", 12345), 2);
    EXPECT_STREQ(buffer, "12");
}

}  // namespace
}  // namespace vorna
