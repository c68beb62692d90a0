#include "platform/os/debug_output.h"

#include <cstdio>

namespace plat {

void WriteDebugOutput(const char* text) {
    if (text == nullptr) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

}  // namespace plat
