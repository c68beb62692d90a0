// Starting the network, listening and connecting. The program itself never starts the network (its
// operations then return at once); these exist so that the layer can be driven, and they bind to the
// loopback interface only, so nothing they open is reachable from another machine.
#pragma once

#include <cstdint>

namespace vorna {

// Sets up the network handle table and marks the network started. 0, or -1.
int StartUpNetwork();
// Listens on a loopback port (0 takes a free one, written back) as the listening handle. The handle, or -1.
int ListenNetWork(std::uint16_t* port);
// A connected handle to a loopback port, or -1 (logged) when the connection fails.
int ConnectNetWork(std::uint16_t port);

}  // namespace vorna
