/*
 * The event is a mutex-guarded flag with a condition variable; Set raises the flag and wakes
 * waiters, and Wait sleeps until it is raised.
 */
#include "platform/os/event.h"

namespace plat {

Event::Event(Reset reset, bool initiallySet) : reset_(reset), set_(initiallySet) {}

void Event::Set() {
    std::lock_guard guard(mutex_);
    set_ = true;
    if (reset_ == Reset::Auto) {
        changed_.notify_one();
    } else {
        changed_.notify_all();
    }
}

void Event::Clear() {
    std::lock_guard guard(mutex_);
    set_ = false;
}

bool Event::Wait(std::uint32_t timeoutMs) {
    std::unique_lock guard(mutex_);
    const auto isSet = [this] { return set_; };
    if (timeoutMs == kWaitForever) {
        changed_.wait(guard, isSet);
    } else if (!changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), isSet)) {
        return false;
    }
    // Clearing under the lock that guards the wakeup lets one auto-reset waiter pass per Set. A
    // flag already raised returns at once.
    if (reset_ == Reset::Auto) set_ = false;
    return true;
}

}  // namespace plat
