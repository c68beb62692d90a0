// The debugger output channel: standard error here. Texts are in the system's code page (Shift-JIS) and
// reach standard error in the character set of the environment's locale, so that a terminal shows them.
#pragma once

namespace plat {

void WriteDebugOutput(const char* text);

}  // namespace plat
