// An environment variable set (or removed) for a scope's life, its earlier value put back at the end.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vorna::test {

class ScopedEnvironment {
  public:
    // A null value removes the variable for the scope.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* earlier = std::getenv(name)) earlier_ = earlier;
        Set(value);
    }
    ~ScopedEnvironment() { Set(earlier_ ? earlier_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    void Set(const char* value) const {
        if (value != nullptr) {
            setenv(name_.c_str(), value, 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

    std::string name_;
    std::optional<std::string> earlier_;
};

}  // namespace vorna::test
