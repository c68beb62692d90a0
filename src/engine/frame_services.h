// The services the message pump runs for the subsystems: after every call's message passes, and after
// each pass that leaves an inactive window waiting.
#pragma once

namespace vorna {

void RunFrameServices();
void ServeWhileWaiting();

}  // namespace vorna
