/*
 * Holds one process-wide atomic flag, on at start, that says whether programmable shaders are
 * offered.
 */
#include "platform/d3d/shader_support.h"

#include <atomic>

namespace plat {

namespace {

std::atomic<bool> g_offered{true};

}  // namespace

void SetProgrammableShadersOffered(bool offered) {
    g_offered.store(offered);
}

bool ProgrammableShadersOffered() {
    return g_offered.load();
}

}  // namespace plat
