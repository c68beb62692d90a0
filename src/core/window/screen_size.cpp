/*
 * Starts from 640 x 480, and when the engine's screen-size hook is set, lets it overwrite both
 * values through pointers.
 */
#include "core/window/screen_size.h"

#include "core/lifecycle/engine_hooks.h"

namespace vorna {

namespace {

constexpr int kDefaultScreenWidth = 640;
constexpr int kDefaultScreenHeight = 480;

}  // namespace

CLIENTSIZE QueryScreenSize() {
    CLIENTSIZE size{kDefaultScreenWidth, kDefaultScreenHeight};
    if (g_engineHooks.readScreenSize != nullptr) g_engineHooks.readScreenSize(&size.width, &size.height);
    return size;
}

}  // namespace vorna
