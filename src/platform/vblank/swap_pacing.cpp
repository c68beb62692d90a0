#include "platform/vblank/swap_pacing.h"

namespace plat {

namespace {

// A waited swap may come this share of a period early: the previous present may have woken late.
constexpr std::uint64_t kJitterQuarters = 1;
constexpr std::uint64_t kQuartersPerPeriod = 4;

}  // namespace

bool SwapPacing::MustWaitAfterSwap(std::uint64_t nowUs, std::uint64_t periodUs) const {
    if (!presented_ || nowUs < lastPresentEndUs_) return true;
    const std::uint64_t shortestWaited = periodUs - periodUs * kJitterQuarters / kQuartersPerPeriod;
    return nowUs - lastPresentEndUs_ < shortestWaited;
}

void SwapPacing::NotePresentEnd(std::uint64_t nowUs) {
    presented_ = true;
    lastPresentEndUs_ = nowUs;
}

}  // namespace plat
