// Events in the two reset styles the engine relies on: a manual-reset event stays signalled until reset;
// an auto-reset event releases one waiter and clears itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat {

inline constexpr std::uint32_t kWaitForever = 0xFFFFFFFFu;

class Event {
  public:
    enum class Reset { Manual, Auto };

    explicit Event(Reset reset, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Clear();
    // True when the event was signalled within the timeout (kWaitForever waits without limit).
    bool Wait(std::uint32_t timeoutMs);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Reset reset_;
    bool set_;
};

}  // namespace plat
