// What the kernel tells about the test program's own threads: how many there are, and whether one sleeps
// on a lock or a condition variable held inside a given object. A test waits on these until another
// thread has really blocked or ended, where a fixed sleep could only hope so.
#pragma once

#include <sys/syscall.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace vorna::test {

inline constexpr const char* kOwnThreads = "/proc/self/task";

inline int CountThreads() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(kOwnThreads)) ++count;
    return count;
}

// How many threads of this process wait in the kernel on a futex inside [object, object + size): blocked
// entering a mutex or waiting on a condition variable that the object holds.
inline int ThreadsWaitingOn(const void* object, std::size_t size) {
    const auto first = reinterpret_cast<std::uintptr_t>(object);
    int waiting = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kOwnThreads)) {
        // A blocked thread's line starts with the call's number and its first argument, the futex.
        std::ifstream call(entry.path() / "syscall");
        long number = -1;
        std::uintptr_t futex = 0;
        if (!(call >> number >> std::hex >> futex) || number != SYS_futex) continue;
        if (futex >= first && futex < first + size) ++waiting;
    }
    return waiting;
}

template <class Object>
int ThreadsWaitingOn(const Object& object) {
    return ThreadsWaitingOn(&object, sizeof(object));
}

}  // namespace vorna::test
