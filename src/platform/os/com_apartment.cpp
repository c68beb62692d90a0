/*
 * Counts initialisations in a thread_local counter, so only each thread's first call reports
 * kComInitialised; surplus uninitialisations stop at zero.
 */
#include "platform/os/com_apartment.h"

namespace plat {

namespace {

thread_local int t_initialisations = 0;

}  // namespace

std::int32_t ComInitializeEx(void* /*reserved*/, std::uint32_t /*concurrency*/) {
    return t_initialisations++ == 0 ? kComInitialised : kComAlreadyInitialised;
}

void ComUninitialize() {
    if (t_initialisations > 0) --t_initialisations;
}

}  // namespace plat
