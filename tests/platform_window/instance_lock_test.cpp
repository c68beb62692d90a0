// The single-instance lock: one per user and class, private to the user, and held only while its holder
// lives.
#include "platform/window/instance_lock.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/scoped_environment.h"

namespace plat {
namespace {

namespace fs = std::filesystem;
using vorna::test::ScopedEnvironment;

// A user other than the one running the tests ("nobody"), for the cases that need root to switch to it.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// Cases that chown files or switch users check this and skip when the process is not root.
bool IsRoot() {
    return geteuid() == 0;
}

// lstat does not follow links, so a symlink to a directory fails the S_ISDIR test. The directory
// must also belong to the effective user, and the 077 mask means no group or other permission bits
// may be set.
bool IsPrivateDirectory(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

// Each case starts without a runtime directory and with a temporary folder of its own.
class InstanceLockTest : public testing::Test {
  protected:
    // systemTemp_ is read in the initializer list, before the body points TMPDIR at folder_, so it
    // keeps the real temporary folder. folder_ is named after the running test under the working
    // directory, which keeps each case's files apart.
    InstanceLockTest()
        : systemTemp_(fs::temp_directory_path()),
          folder_(fs::current_path() / testing::UnitTest::GetInstance()->current_test_info()->name()) {
        fs::create_directories(folder_);
        runtime_.emplace("XDG_RUNTIME_DIR", nullptr);
        temp_.emplace("TMPDIR", folder_.c_str());
    }

    // Where the lock of this user lives without a runtime directory.
    fs::path UserDirectory() const { return folder_ / ("vorna-" + std::to_string(geteuid())); }

    // The old ScopedEnvironment is dropped first, so only the new value stays in force until the
    // fixture ends.
    void UseRuntimeDirectory(const fs::path& directory) {
        runtime_.reset();
        runtime_.emplace("XDG_RUNTIME_DIR", directory.c_str());
    }
    void UseTempFolder(const fs::path& directory) {
        temp_.reset();
        temp_.emplace("TMPDIR", directory.c_str());
    }

    // Used only by the two-user case, which needs a folder that another user can also enter.
    const fs::path systemTemp_;
    const fs::path folder_;
    std::optional<ScopedEnvironment> runtime_;
    std::optional<ScopedEnvironment> temp_;
};

// Letters and digits pass unchanged. Every other byte becomes % and two uppercase hex digits, so
// slashes, spaces, bytes above 0x7F and a lone "." cannot name another directory or a special
// entry.
TEST_F(InstanceLockTest, NamesAreSanitisedBeforeTheyNameAFile) {
    struct Case {
        std::string className;
        std::string expected;
    } cases[] = {
        {"TAMBRIX", "TAMBRIX"},
        {"V123987N", "V123987N"},
        {"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd"},
        {"a b", "a%20b"},
        {"\x83\x5E", "%83%5E"},
        {".", "%2E"},
    };
    for (const Case& c : cases) EXPECT_EQ(SanitiseLockName(c.className), c.expected);

    // A 300-character name is cut to at most 200 characters. Names that differ only in their last
    // character still sanitise differently, so the cut does not merge them.
    const std::string longA(300, 'a');
    std::string longB = longA;
    longB.back() = 'b';
    EXPECT_LE(SanitiseLockName(longA).size(), 200u);
    EXPECT_NE(SanitiseLockName(longA), SanitiseLockName(longB));
    // Past the length of the path an empty name gets, the path for "x/y" holds no slash, so the
    // slash in the name adds no directory level.
    EXPECT_EQ(InstanceLockPath("x/y").find('/', InstanceLockPath("").size()), std::string::npos);
}

TEST_F(InstanceLockTest, SecondHolderIsRefusedAcrossProcesses) {
    // mkdtemp creates a new directory that only its owner can enter, which is a fit runtime
    // directory.
    char directory[] = "/tmp/vorna-lock-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    UseRuntimeDirectory(directory);

    InstanceLock first;
    ASSERT_TRUE(first.Acquire("LockTestClass"));
    InstanceLock second;
    // A second InstanceLock in the same process is refused, so holding is decided per lock and not
    // per process.
    EXPECT_FALSE(second.Acquire("LockTestClass"));
    EXPECT_TRUE(InstanceLock::IsHeldByAnyone("LockTestClass"));

    // The child only checks the lock and leaves through _exit, so it skips the parent's test
    // teardown. An exit status of 0 means the child saw the lock as held.
    const pid_t child = fork();
    if (child == 0) _exit(InstanceLock::IsHeldByAnyone("LockTestClass") ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // After the holder releases, the lock is free at once and the refused object can take it.
    first.Release();
    EXPECT_FALSE(InstanceLock::IsHeldByAnyone("LockTestClass"));
    EXPECT_TRUE(second.Acquire("LockTestClass"));
    second.Release();
    // The lock file outlives Release, so the test removes the file and the directory itself.
    unlink(InstanceLockPath("LockTestClass").c_str());
    rmdir(directory);
}

TEST_F(InstanceLockTest, WithoutARuntimeDirectoryTheLockLivesInADirectoryOnlyItsUserEnters) {
    InstanceLock lock;
    ASSERT_TRUE(lock.Acquire("PrivateClass"));
    const fs::path path = InstanceLockPath("PrivateClass");
    // With XDG_RUNTIME_DIR unset, the lock goes under TMPDIR, which is folder_ here, in the
    // per-user directory.
    EXPECT_EQ(path.parent_path(), UserDirectory());
    EXPECT_TRUE(IsPrivateDirectory(path.parent_path()));
    // symlink_status checks the lock path itself, so a link to a regular file would fail.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
}

TEST_F(InstanceLockTest, APrivateRuntimeDirectoryHoldsTheLock) {
    // The directory is created with owner-only permissions, so the runtime directory is accepted
    // and holds the lock.
    const fs::path runtime = folder_ / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    UseRuntimeDirectory(runtime);
    InstanceLock lock;
    EXPECT_TRUE(lock.Acquire("RuntimeClass"));
    EXPECT_EQ(fs::path(InstanceLockPath("RuntimeClass")).parent_path(), runtime);
}

// Runtime directories that are not the user's own: the lock goes to the user's directory instead.
struct RuntimeCase {
    // arrange builds a directory under the test's folder and returns the path to set as
    // XDG_RUNTIME_DIR.
    const char* name;
    fs::path (*arrange)(const fs::path& folder);
};

// Mode 0777 lets any user write into the directory.
fs::path OpenToOthers(const fs::path& folder) {
    fs::create_directory(folder / "shared");
    fs::permissions(folder / "shared", fs::perms::all);
    return folder / "shared";
}
// Nothing is created, so the path does not exist.
fs::path Missing(const fs::path& folder) {
    return folder / "missing";
}
// A relative path, which gets no directory under folder_.
fs::path Relative(const fs::path&) {
    return "relative";
}
// The target itself would be acceptable, but the runtime path is a link to it, and the link is
// turned down.
fs::path LinkToAPrivateDirectory(const fs::path& folder) {
    fs::create_directory(folder / "target");
    fs::permissions(folder / "target", fs::perms::owner_all);
    fs::create_directory_symlink(folder / "target", folder / "link");
    return folder / "link";
}

class UnfitRuntimeDirectoryTest : public InstanceLockTest, public testing::WithParamInterface<RuntimeCase> {};

TEST_P(UnfitRuntimeDirectoryTest, GivesWayToTheUsersDirectory) {
    UseRuntimeDirectory(GetParam().arrange(folder_));
    InstanceLock lock;
    EXPECT_TRUE(lock.Acquire("UnfitRuntimeClass"));
    EXPECT_EQ(fs::path(InstanceLockPath("UnfitRuntimeClass")).parent_path(), UserDirectory());
    EXPECT_TRUE(IsPrivateDirectory(UserDirectory()));
}

// The last argument takes each case's name as the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Directories, UnfitRuntimeDirectoryTest,
                         testing::Values(RuntimeCase{"OpenToOthers", OpenToOthers},
                                         RuntimeCase{"Missing", Missing}, RuntimeCase{"Relative", Relative},
                                         RuntimeCase{"LinkToAPrivateDirectory", LinkToAPrivateDirectory}),
                         [](const testing::TestParamInfo<RuntimeCase>& info) { return info.param.name; });

// What someone may plant where the user's lock would go. The lock is then not taken, nothing is written
// through the plant, and nobody counts as holding it (so the program is not stopped by it either).
struct PlantCase {
    // needsRoot marks plants that need chown to another user. plant receives the user's lock
    // directory and a private, empty target folder.
    const char* name;
    bool needsRoot;
    void (*plant)(const fs::path& userDirectory, const fs::path& target);
};

// The user directory is a link into target, so a lock created through it would land in target.
void LinkTheDirectory(const fs::path& userDirectory, const fs::path& target) {
    fs::create_directory_symlink(target, userDirectory);
}
void OpenTheDirectoryToOthers(const fs::path& userDirectory, const fs::path&) {
    fs::create_directory(userDirectory);
    fs::permissions(userDirectory, fs::perms::all);
}
// lchown changes the directory itself. Its owner is then another user, although its permissions
// are owner-only.
void GiveTheDirectoryToAnotherUser(const fs::path& userDirectory, const fs::path&) {
    fs::create_directory(userDirectory);
    fs::permissions(userDirectory, fs::perms::owner_all);
    ASSERT_EQ(lchown(userDirectory.c_str(), kOtherUser, kOtherGroup), 0);
}
// The directory is fine, but the lock's file name inside it is a dangling link into target.
// Opening it with create would make taken.lock there.
void LinkTheLockFile(const fs::path& userDirectory, const fs::path& target) {
    fs::create_directory(userDirectory);
    fs::permissions(userDirectory, fs::perms::owner_all);
    fs::create_symlink(target / "taken.lock",
                       userDirectory / fs::path(InstanceLockPath("PlantedClass")).filename());
}
// A one-byte regular file at the lock's name, owned by the other user.
void GiveTheLockFileToAnotherUser(const fs::path& userDirectory, const fs::path&) {
    fs::create_directory(userDirectory);
    fs::permissions(userDirectory, fs::perms::owner_all);
    const fs::path path = userDirectory / fs::path(InstanceLockPath("PlantedClass")).filename();
    std::ofstream(path).put('x');
    ASSERT_EQ(lchown(path.c_str(), kOtherUser, kOtherGroup), 0);
}

class PlantedLockTest : public InstanceLockTest, public testing::WithParamInterface<PlantCase> {};

// Every plant must leave Acquire failing and IsHeldByAnyone false. An empty target shows that no
// file was created by following a link.
TEST_P(PlantedLockTest, IsNeitherTakenNorFollowed) {
    if (GetParam().needsRoot && !IsRoot()) GTEST_SKIP() << "only root can make a file of another user";
    const fs::path target = folder_ / "target";
    fs::create_directory(target);
    fs::permissions(target, fs::perms::owner_all);
    GetParam().plant(UserDirectory(), target);

    InstanceLock lock;
    EXPECT_FALSE(lock.Acquire("PlantedClass"));
    EXPECT_FALSE(InstanceLock::IsHeldByAnyone("PlantedClass"));
    EXPECT_TRUE(fs::is_empty(target));
}

INSTANTIATE_TEST_SUITE_P(
    Plants, PlantedLockTest,
    testing::Values(PlantCase{"DirectoryLink", false, LinkTheDirectory},
                    PlantCase{"DirectoryOpenToOthers", false, OpenTheDirectoryToOthers},
                    PlantCase{"DirectoryOfAnotherUser", true, GiveTheDirectoryToAnotherUser},
                    PlantCase{"LockFileLink", false, LinkTheLockFile},
                    PlantCase{"LockFileOfAnotherUser", true, GiveTheLockFileToAnotherUser}),
    [](const testing::TestParamInfo<PlantCase>& info) { return info.param.name; });

TEST_F(InstanceLockTest, ALockWhoseHolderEndedDoesNotCount) {
    // The child is the only holder, and it takes the lock in its own process.
    const pid_t child = fork();
    if (child == 0) {
        InstanceLock lock;
        // Ends without releasing, as a process that crashes or is killed does.
        _exit(lock.Acquire("StaleClass") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Status 0 means the child did acquire the lock before it ended.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(InstanceLockPath("StaleClass")));

    // The file is still there, yet its holder is gone, so the lock counts as free and can be taken
    // again.
    EXPECT_FALSE(InstanceLock::IsHeldByAnyone("StaleClass"));
    InstanceLock lock;
    EXPECT_TRUE(lock.Acquire("StaleClass"));
}

// Two users with one temporary folder, neither with a runtime directory: each has a lock of their own.
TEST_F(InstanceLockTest, AnotherUsersLockDoesNotStopThisUser) {
    if (!IsRoot()) GTEST_SKIP() << "only root can run a process as another user";
    // The shared folder sits in the real system temporary folder, not the fixture's folder. Mode
    // 0777 with the sticky bit lets both users create entries there.
    std::string shared = (systemTemp_ / "vorna-shared-XXXXXX").string();
    ASSERT_NE(mkdtemp(shared.data()), nullptr);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    UseTempFolder(shared);

    InstanceLock mine;
    ASSERT_TRUE(mine.Acquire("SharedClass"));
    const pid_t child = fork();
    if (child == 0) {
        // The supplementary groups are cleared, then the group is set, then the user. After setuid
        // drops root, the other two calls would fail. Exit code 2 tells a failed switch apart from
        // a failed lock check.
        if (setgroups(0, nullptr) != 0 || setgid(kOtherGroup) != 0 || setuid(kOtherUser) != 0) _exit(2);
        InstanceLock theirs;
        // For the other user, this user's lock does not count as held, and that user can take a
        // lock of their own under the same class name.
        _exit(!InstanceLock::IsHeldByAnyone("SharedClass") && theirs.Acquire("SharedClass") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::remove_all(shared);
}

}  // namespace
}  // namespace plat
