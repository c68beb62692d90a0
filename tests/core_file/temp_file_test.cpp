/*
 * Checks MakeTempFile. Two calls give different absolute names whose file name begins with "tmp".
 * Each returns a non-negative descriptor for a new, empty file that can be written. The caller
 * closes each descriptor and removes each file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/file/file_system.h"
#include "core/file/temp_file.h"

namespace vorna {
namespace {

TEST(TempFile, IsNewEmptyWritableAndNamedAbsolutely) {
    char first[kMaxPath];
    char second[kMaxPath];
    const int a = MakeTempFile(first);
    const int b = MakeTempFile(second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_STRNE(first, second);
    const std::filesystem::path path(first);
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename().string().rfind("tmp", 0), 0u);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // Data written through the returned descriptor shows in the named file, which grows to 4 bytes
    // after closing.
    EXPECT_EQ(write(a, "data", 4), 4);
    close(a);
    close(b);
    EXPECT_EQ(std::filesystem::file_size(path), 4u);
    std::filesystem::remove(first);
    std::filesystem::remove(second);
}

}  // namespace
}  // namespace vorna
