#include "core/memory/tracked_memory_lock.h"

namespace vorna {

plat::RecursiveLock& TrackedMemoryLock() {
    // Never destroyed: blocks may still be freed while the process winds down.
    static plat::RecursiveLock* const lock = new plat::RecursiveLock();
    return *lock;
}

}  // namespace vorna
