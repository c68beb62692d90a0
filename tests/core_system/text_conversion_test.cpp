#include "core/system/text_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Narrow literals here are compiled into Shift-JIS: the bytes below are 表 (trail byte 0x5C), a real
// backslash and あ.
constexpr char kShiftJisText[] = "\x95\x5C\\\x82\xA0";

TEST(TextConversionTest, ShiftJisTextSurvivesTheRoundTripThroughWideText) {
    EXPECT_STREQ(kShiftJisText, "表\\あ");
    const int wideNeeded = vorna::ConvertMultiByteToWide(932, kShiftJisText, nullptr, 0);
    ASSERT_EQ(wideNeeded, 4);
    char16_t wide[4];
    ASSERT_EQ(vorna::ConvertMultiByteToWide(932, kShiftJisText, wide, wideNeeded), 4);
    EXPECT_EQ(std::u16string(wide), u"\u8868\\\u3042");

    const int bytesNeeded = vorna::ConvertWideToMultiByte(932, wide, nullptr, 0);
    ASSERT_EQ(bytesNeeded, 6);
    char bytes[6];
    ASSERT_EQ(vorna::ConvertWideToMultiByte(932, wide, bytes, bytesNeeded), 6);
    EXPECT_STREQ(bytes, kShiftJisText);
}

TEST(TextConversionTest, BadSizesAndCodePagesGiveZero) {
    char16_t wide[8];
    char bytes[8];
    EXPECT_EQ(vorna::ConvertMultiByteToWide(932, "abc", wide, -1), 0);
    EXPECT_EQ(vorna::ConvertWideToMultiByte(932, u"abc", bytes, -1), 0);
    EXPECT_EQ(vorna::ConvertMultiByteToWide(932, "abc", wide, 3), 0);  // the terminator does not fit
    EXPECT_EQ(vorna::ConvertMultiByteToWide(437, "abc", wide, 8), 0);
    EXPECT_EQ(vorna::ConvertWideToMultiByte(437, u"abc", bytes, 8), 0);
}

}  // namespace
