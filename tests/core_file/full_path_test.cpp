/*
 * Tests path resolution. BuildFullPath resolves a path against a given base, accepting both
 * separators and applying "." and ".." with the root as a floor. ResolveFullPath falls back to the
 * current directory when no base is given. Both return -1 when the result would not fit.
 * ToHostPath turns backslashes into slashes but leaves Shift-JIS trail bytes alone. The character
 * code type is global, so tests set it before any case that depends on double-byte handling.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "core/file/file_system.h"
#include "core/file/full_path.h"
#include "core/string/char_code.h"

namespace vorna {
namespace {

TEST(FullPath, AppliesDotsAndBothSeparatorsAgainstTheBase) {
    struct Case {
        const char* path;
        const char* base;
        const char* expected;
    };
    // Traced from the cases: ".." never climbs above the root, so "../../.." on "/x" gives "/". A
    // leading "//" collapses to one separator. A null or empty path gives the base unchanged. A
    // trailing separator on the base is not doubled.
    const Case cases[] = {
        {"../a/./b", "/x/y", "/x/a/b"},
        {"\\d", "/x", "/d"},
        {"/d/e", "/x", "/d/e"},
        {"..", "/", "/"},
        {"../../..", "/x", "/"},
        {"//server/share", "/x", "/server/share"},
        {nullptr, "/x/y", "/x/y"},
        {"a\\b/c", "/x/", "/x/a/b/c"},
        {"", "/x", "/x"},
        {"Mixed/CASE", "/Base", "/Base/Mixed/CASE"},
        // A trail byte equal to '\' belongs to its character; in the host's base it is a plain byte.
        {"\x95\\/a", "/x", "/x/\x95\\/a"},
        {"a", "/we\\ird", "/we\\ird/a"},
    };
    // Must come before the loop: the trail-byte case only resolves as listed when Shift-JIS is the
    // active code.
    SetCharCodeType(CHARCODE_SJIS);
    for (const Case& c : cases) {
        char out[kMaxPath];
        EXPECT_EQ(BuildFullPath(c.path, out, c.base), 0) << (c.path ? c.path : "(null)");
        EXPECT_STREQ(out, c.expected) << (c.path ? c.path : "(null)");
    }
}

TEST(FullPath, WithoutBaseUsesTheCurrentDirectory) {
    char cwd[kMaxPath];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    char out[kMaxPath];
    ASSERT_EQ(ResolveFullPath("sub/../file.txt", out, nullptr), 0);
    EXPECT_EQ(std::string(out), std::string(cwd) + "/file.txt");
}

TEST(FullPath, RefusesWhatDoesNotFit) {
    char out[kMaxPath];
    const std::string longComponent(256, 'c');
    // A 256-byte component is refused and the output is left as an empty string, while 255 bytes
    // is accepted.
    EXPECT_EQ(BuildFullPath(longComponent.c_str(), out, "/x"), -1);
    EXPECT_STREQ(out, "");
    std::string deep;
    // Thirty short components add up to about 260 bytes, so the whole path is refused even though
    // no single component is too long.
    for (int i = 0; i < 30; ++i) deep += "folder" + std::to_string(i) + "/";
    EXPECT_EQ(BuildFullPath(deep.c_str(), out, "/x"), -1);
    EXPECT_EQ(BuildFullPath(std::string(255, 'e').c_str(), out, "/"), 0) << "the longest component";
}

TEST(FullPath, HostFormKeepsTrailBytes) {
    SetCharCodeType(CHARCODE_SJIS);
    char out[32];
    // Only separators that are not trail bytes become '/'. The '\' after 0x95 belongs to that
    // character and is kept.
    ASSERT_TRUE(ToHostPath("a\\b\\\x95\\.txt", out, sizeof out));
    EXPECT_STREQ(out, "a/b/\x95\\.txt");
    // Ten bytes plus the terminator do not fit in 8, so the conversion reports failure.
    EXPECT_FALSE(ToHostPath("0123456789", out, 8));
}

}  // namespace
}  // namespace vorna
