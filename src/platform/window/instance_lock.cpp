#include "platform/window/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/os/temp_file.h"

namespace plat {

namespace {

constexpr std::size_t kMaxSanitisedLength = 160;
constexpr const char* kLockPrefix = "vorna-class-";
constexpr const char* kLockSuffix = ".lock";
// Without a runtime directory, the user's own directory in the temporary folder, named with the uid.
constexpr const char* kUserDirectoryPrefix = "vorna-";
constexpr mode_t kUserDirectoryMode = 0700;
constexpr mode_t kLockFileMode = 0600;
constexpr mode_t kGroupAndOthersAccess = 077;

bool IsSafeByte(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_';
}

std::uint64_t HashName(std::string_view name) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char byte : name) {
        hash ^= byte;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

bool IsOwnedByUser(const struct stat& info) {
    return info.st_uid == geteuid();
}

// A directory of this user that nobody else may enter, so that nobody else can place a file in it.
bool IsPrivateDirectory(const struct stat& info) {
    return S_ISDIR(info.st_mode) && IsOwnedByUser(info) && (info.st_mode & kGroupAndOthersAccess) == 0;
}

std::string UserDirectory() {
    return TempFolder() + kUserDirectoryPrefix + std::to_string(geteuid());
}

// $XDG_RUNTIME_DIR when it is the user's private directory (not a link to one), else the user's directory
// in the temporary folder.
std::string LockDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime != nullptr && runtime[0] == '/' && ::lstat(runtime, &info) == 0 && IsPrivateDirectory(info)) {
        return runtime;
    }
    return UserDirectory();
}

// The lock directory, made if missing; -1 when it is a link, or when someone else owns or may enter it.
int OpenLockDirectory(const std::string& directory) {
    ::mkdir(directory.c_str(), kUserDirectoryMode);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !IsPrivateDirectory(info)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string LockFileName(std::string_view className) {
    return kLockPrefix + SanitiseLockName(className) + kLockSuffix;
}

// The class's lock file, opened (and made if missing) through the checked directory, never through a
// link; -1 when it is not a plain file of this user.
int OpenLockFile(std::string_view className) {
    const int directory = OpenLockDirectory(LockDirectory());
    if (directory < 0) return -1;
    const int fd = ::openat(directory, LockFileName(className).c_str(),
                            O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, kLockFileMode);
    ::close(directory);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !IsOwnedByUser(info)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string SanitiseLockName(std::string_view className) {
    std::string sanitised;
    for (unsigned char byte : className) {
        if (IsSafeByte(byte)) {
            sanitised += static_cast<char>(byte);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            sanitised += escaped;
        }
    }
    if (sanitised.size() > kMaxSanitisedLength) {
        char hash[18];
        std::snprintf(hash, sizeof hash, "~%016llX", static_cast<unsigned long long>(HashName(className)));
        sanitised.resize(kMaxSanitisedLength);
        sanitised += hash;
    }
    return sanitised;
}

std::string InstanceLockPath(std::string_view className) {
    return LockDirectory() + "/" + LockFileName(className);
}

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::Acquire(std::string_view className) {
    if (fd_ >= 0) return true;
    const int fd = OpenLockFile(className);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    // Closing the descriptor drops the lock; the file stays, since removing it could let a later holder
    // and a waiter lock two different files of one name.
    ::close(fd_);
    fd_ = -1;
}

bool InstanceLock::IsHeldByAnyone(std::string_view className) {
    const int fd = OpenLockFile(className);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace plat
