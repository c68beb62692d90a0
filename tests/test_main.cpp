// Every test program runs in a fresh directory of its own, so that files the engine writes into the
// current directory (the log above all) never collide between test processes that ctest runs at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

bool IsDeathTestChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strstr(argv[i], "internal_run_death_test") != nullptr) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // A death-test child inherits its parent's directory and must find the same files there.
    if (IsDeathTestChild(argc, argv)) return RUN_ALL_TESTS();

    std::string pattern = (std::filesystem::temp_directory_path() / "vorna-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("test directory");
        return EXIT_FAILURE;
    }
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return result;
}
