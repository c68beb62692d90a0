// Every test program runs in a fresh directory of its own, which is also its runtime directory, so that
// files the engine writes (the log above all) and its single-instance locks never collide between test
// processes that ctest runs at once. Before it exits, a program ends SDL's video, so that no driver thread
// is left running into the leak check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "support/video_end.h"

namespace {

bool IsDeathTestChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strstr(argv[i], "internal_run_death_test") != nullptr) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A death-test child is started in its parent's directory and must find the same files there. The check
    // reads the flags before googletest consumes them, and the directory is entered before googletest
    // records it as the one to return children to.
    if (IsDeathTestChild(argc, argv)) {
        testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vorna-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("test directory");
        return EXIT_FAILURE;
    }
    // Locks and sockets that name themselves after the runtime directory stay private to this program.
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    vorna::test::EndVideo();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return result;
}
