// Objects of the window layer handed out by address. Every use checks the handle against the live objects,
// so a stale or made-up handle fails instead of being used.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

namespace plat {

template <typename Object>
class LiveObjects {
  public:
    Object* Add(std::unique_ptr<Object> object) {
        Object* handle = object.get();
        const std::lock_guard lock(mutex_);
        objects_.emplace(handle, std::move(object));
        return handle;
    }

    bool Remove(Object* object) {
        const std::lock_guard lock(mutex_);
        return objects_.erase(object) != 0;
    }

    // Held while a live object is looked at or changed.
    [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }

    // Under Lock().
    bool Has(Object* object) const { return object != nullptr && objects_.count(object) != 0; }

  private:
    std::mutex mutex_;
    std::unordered_map<Object*, std::unique_ptr<Object>> objects_;
};

}  // namespace plat
