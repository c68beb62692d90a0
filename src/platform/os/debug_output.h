// The debugger output channel: standard error here.
#pragma once

namespace plat {

void WriteDebugOutput(const char* text);

}  // namespace plat
