/*
 * Keeps a platform recursive lock in raw storage inside CRITSECTION, building it in place in
 * InitLock and destroying it in DeleteLock; the initialised flag is checked by all four calls, so
 * a zero-filled record counts as not set up.
 */
#include "core/thread/lock.h"

#include <new>

namespace vorna {
namespace {

plat::RecursiveLock* LockOf(CRITSECTION* lock) {
    return std::launder(reinterpret_cast<plat::RecursiveLock*>(lock->storage));
}

}  // namespace

int InitLock(CRITSECTION* lock) {
    if (lock->initialised) return 0;
    new (lock->storage) plat::RecursiveLock();
    lock->initialised = 1;
    return 0;
}

int DeleteLock(CRITSECTION* lock) {
    if (!lock->initialised) return 0;
    LockOf(lock)->~RecursiveLock();
    lock->initialised = 0;
    return 0;
}

int EnterLock(CRITSECTION* lock) {
    if (!lock->initialised) return -1;
    LockOf(lock)->Enter();
    return 0;
}

int LeaveLock(CRITSECTION* lock) {
    if (!lock->initialised) return -1;
    LockOf(lock)->Leave();
    return 0;
}

}  // namespace vorna
