// One running instance per window class and user: a lock file named after the class, flock()ed by the
// process that has a window of that class open, so that the lock ends with its holder however it ends.
// The lock directory is the user's runtime directory ($XDG_RUNTIME_DIR) when it is the user's private
// directory, else "vorna-<uid>" in the temporary folder ($TMPDIR, else /tmp), made with mode 0700. Neither
// it nor the file is used through a link or when someone else owns it or (the directory) may enter it, so
// that no other user can hold, plant or redirect the lock. The name is reduced to safe file-name bytes
// first, so that no class name can reach outside the lock directory.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Letters, digits, '-' and '_' stay; every other byte becomes "%XX" with two upper-case hex digits ('.'
// too, so that no name is "." or ".."); a result longer than 160 bytes is cut there and ends with the
// FNV-1a hash of the whole class name, so that two long names still differ.
std::string SanitiseLockName(std::string_view className);

// The lock file of a class.
std::string InstanceLockPath(std::string_view className);

class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another holder has it (or the lock file cannot be made safely).
    bool Acquire(std::string_view className);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

    // True when someone holds the class's lock; the probe leaves it as it was. A lock that cannot be made
    // safely counts as free: a file someone planted never stops the program.
    static bool IsHeldByAnyone(std::string_view className);

  private:
    int fd_ = -1;
};

}  // namespace plat
