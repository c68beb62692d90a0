/*
 * Keeps one process-wide atomic count of live device-layer objects, raised by each RefCounted
 * construction and lowered by each destruction.
 */
#include "platform/d3d/ref_counted.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<int> g_liveObjects{0};
}

int CountLiveDirect3DObjects() {
    return g_liveObjects.load();
}

namespace detail {

void NoteObjectCreated() {
    ++g_liveObjects;
}

void NoteObjectDestroyed() {
    --g_liveObjects;
}

}  // namespace detail
}  // namespace plat
