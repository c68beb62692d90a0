// The engine's network handles: TCP connections whose socket events arrive as a window message and are
// served on the main thread. Framed handles carry each message as a little-endian 32-bit length and its
// bytes; the layer reassembles whole messages into a handle's receive ring and sends its send ring as one.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace vorna {

// The window message of a socket event: the socket in wParam, the event in lParam's low word and its
// error in the high word.
inline constexpr std::uint32_t kSocketEventMessage = 0x505;

// 1, or the result of AcceptNetWork for an accept event; 0 when no handle owns the socket.
int HandleSocketEvent(plat::WindowHandle window, std::uint32_t message, plat::WPARAM socket,
                      plat::LPARAM lParam);
// Takes a pending connection of the listening handle into a new handle. 1, or -1.
int AcceptNetWork();
// Receives what waits for a handle into its receive ring. 0, or -1.
int RecvSocket(int handle);
// Sends what a handle's send ring holds. 0, or -1.
int SendSocket(int handle);
// Serves the pending socket events; with deleteFinished first deletes the handles that are done. 0.
int PumpNetworkMessages(int deleteFinished);
// Ends the layer and every handle. 0.
int ShutDownNetwork();

}  // namespace vorna
