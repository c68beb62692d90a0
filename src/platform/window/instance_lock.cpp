#include "platform/window/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

constexpr std::size_t kMaxSanitisedLength = 160;
constexpr const char* kLockPrefix = "vorna-class-";
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kFallbackDirectory = "/tmp";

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

std::string LockDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && runtime[0] == '/' ? runtime : kFallbackDirectory;
}

int OpenLockFile(std::string_view className) {
    return ::open(InstanceLockPath(className).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
    return LockDirectory() + "/" + kLockPrefix + SanitiseLockName(className) + kLockSuffix;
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
