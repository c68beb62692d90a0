#include "core/lifecycle/engine_hooks.h"

namespace vorna {

ENGINEHOOKS g_engineHooks{};

}  // namespace vorna
