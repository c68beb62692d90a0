// The debugger output reaches standard error in the character set of the locale the environment names,
// whatever the engine's own code page.
#include "platform/os/debug_output.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scoped_environment.h"

namespace {

std::string ShownOnStandardError(const char* text) {
    testing::internal::CaptureStderr();
    plat::WriteDebugOutput(text);
    return testing::internal::GetCapturedStderr();
}

// Byte texts are written as escapes: this file's narrow literals are compiled into the engine's code page.
struct TerminalCase {
    const char* name;
    const char* locale;
    const char* text;
    std::string shown;
};

const TerminalCase kTerminalCases[] = {
    // "ログ" and its line end, Shift-JIS in, UTF-8 out.
    {"Utf8Terminal", "C.UTF-8", "\x83\x8D\x83\x4F\r\n", "\xE3\x83\xAD\xE3\x82\xB0\r\n"},
    // 0x95 0x5C is one character whose trail byte is a backslash; a real backslash follows.
    {"TrailByteIsNoBackslash", "C.UTF-8", "\x95\x5C\\", "\xE8\xA1\xA8\\"},
    {"CutCharacterBecomesQuestionMark", "C.UTF-8", "A\x83", "A?"},
    // A character the terminal's set lacks becomes one '?', never two.
    {"AsciiTerminal", "C", "\x83\x8D\x83\x4F.", "??."},
    {"PlainTextStays", "C.UTF-8", "12:\tplain text\n", "12:\tplain text\n"},
    // A locale the system does not have says nothing about the terminal: the bytes pass as they are.
    {"UnknownLocale", "xx_XX.NOSUCHSET", "\x83\x8D\x83\x4F", "\x83\x8D\x83\x4F"},
};

TEST(DebugOutputTest, ShiftJisTextReachesTheTerminalInItsLocalesCharacterSet) {
    for (const TerminalCase& entry : kTerminalCases) {
        const vorna::test::ScopedEnvironment locale("LC_ALL", entry.locale);
        EXPECT_EQ(ShownOnStandardError(entry.text), entry.shown) << entry.name;
    }
}

TEST(DebugOutputTest, NullTextWritesNothing) {
    EXPECT_EQ(ShownOnStandardError(nullptr), "");
}

}  // namespace
