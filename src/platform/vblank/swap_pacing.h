// Whether a buffer swap asked to wait for the blank did wait. Its own duration tells nothing: a swap that
// does not wait (X servers without a blank such as Xvfb, no compositor, the offscreen driver) may still
// take most of a millisecond. The time since the last present does: presents held back to the blank come
// a refresh period apart (or more, when a frame missed a blank), less the jitter of waking up.
#pragma once

#include <cstdint>

namespace plat {

class SwapPacing {
  public:
    // Right after a swap that ended at nowUs: true when it cannot have waited, less than three quarters
    // of a period after the last present, so that the caller waits for the next blank itself. The first
    // swap has nothing to compare with and counts as one that did not wait.
    bool MustWaitAfterSwap(std::uint64_t nowUs, std::uint64_t periodUs) const;
    // The present ended (its swap and any wait after it) at nowUs.
    void NotePresentEnd(std::uint64_t nowUs);

  private:
    bool presented_ = false;
    std::uint64_t lastPresentEndUs_ = 0;
};

}  // namespace plat
