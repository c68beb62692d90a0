// The engine's message pump: one call per frame through HandleMessages, and the inner waits. An active
// window gets at most 5 dispatched messages per call; an inactive one keeps the caller inside until it is
// active again, background running is switched on, an activation change waits, or the program quits.
#pragma once

namespace vorna {

inline constexpr int kMessagesPerPass = 5;

// -1 once the quit flag is set, else 0.
int PumpWindowMessages();

}  // namespace vorna
