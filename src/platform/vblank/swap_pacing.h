// Whether a swap of the swap chain (a present) must still wait for the blank. The present itself never
// waits: the OpenGL device hands its frame to the window surface, which the window system shows at once
// (Xvfb and the offscreen driver have no blank at all). Its own duration tells nothing; the time since the
// last present does: presents held back to the blank come a refresh period apart (or more, when a frame
// missed a blank), less the jitter of waking up.
#pragma once

#include <cstdint>

namespace plat {

class SwapPacing {
  public:
    // Right after a swap that ended at nowUs: true when it came less than three quarters of a period after
    // the last present, so that the caller waits for the next blank itself. The first swap has nothing to
    // compare with and counts as one that came too soon.
    bool MustWaitAfterSwap(std::uint64_t nowUs, std::uint64_t periodUs) const;
    // The present ended (its swap and any wait after it) at nowUs.
    void NotePresentEnd(std::uint64_t nowUs);

  private:
    bool presented_ = false;
    std::uint64_t lastPresentEndUs_ = 0;
};

}  // namespace plat
