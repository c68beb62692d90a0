// The engine's critical sections: recursive locks that are set up and torn down explicitly, so that they
// can sit inside global records that are cleared with plain stores and need no construction at load.
#pragma once

#include <cstdint>

#include "platform/os/lock.h"

namespace vorna {

struct CRITSECTION {
    alignas(plat::RecursiveLock) unsigned char storage[sizeof(plat::RecursiveLock)];
    std::int32_t initialised;
};

// Each returns 0. Setting up a lock twice or deleting one that was never set up changes nothing; entering
// or leaving a lock that is not set up returns -1 and does nothing.
int InitLock(CRITSECTION* lock);
int DeleteLock(CRITSECTION* lock);
int EnterLock(CRITSECTION* lock);
int LeaveLock(CRITSECTION* lock);

}  // namespace vorna
