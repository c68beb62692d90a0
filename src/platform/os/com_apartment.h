// The component library's per-thread initialisation. Nothing here needs it: the engine asks for it at
// start-up and ends it again, so the stand-in counts the calls of each thread and reports success, with
// the system's "already initialised" answer for a repeated call.
#pragma once

#include <cstdint>

namespace plat {

inline constexpr std::int32_t kComInitialised = 0;
inline constexpr std::int32_t kComAlreadyInitialised = 1;

// kComInitialised for the thread's first call, kComAlreadyInitialised for each further one; every call
// needs a ComUninitialize.
std::int32_t ComInitializeEx(void* reserved, std::uint32_t concurrency);
void ComUninitialize();

}  // namespace plat
