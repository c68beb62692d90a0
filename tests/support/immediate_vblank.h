// A display blank that comes at once and no sleep between blanks: tests that start the graphics system
// (which measures the blank period at every start) then wait for no real refresh.
#pragma once

#include <cstdint>

#include "platform/vblank/vertical_blank.h"

namespace vorna::test {

inline int ImmediateBlank(std::uint32_t) {
    return 0;
}
inline void NoSleep(std::uint32_t) {}
inline constexpr plat::VerticalBlankHooks kImmediateBlankHooks{nullptr, ImmediateBlank, NoSleep};

// Installs the immediate blank for the scope's life.
class ImmediateVerticalBlank {
  public:
    ImmediateVerticalBlank() { plat::SetVerticalBlankHooks(&kImmediateBlankHooks); }
    ~ImmediateVerticalBlank() { plat::SetVerticalBlankHooks(nullptr); }
    ImmediateVerticalBlank(const ImmediateVerticalBlank&) = delete;
    ImmediateVerticalBlank& operator=(const ImmediateVerticalBlank&) = delete;
};

}  // namespace vorna::test
