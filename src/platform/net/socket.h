// Non-blocking TCP sockets over POSIX, shaped as the engine's socket layer expects: byte counts or -1 from
// every transfer, the socket events it handles as bit flags, and a poll that turns readiness into them.
#pragma once

#include <cstdint>

namespace plat {

using Socket = int;
inline constexpr Socket kNoSocket = -1;

// The socket events, with the bit values the engine's event messages carry in their low word.
inline constexpr std::uint32_t FD_READ = 0x01;
inline constexpr std::uint32_t FD_WRITE = 0x02;
inline constexpr std::uint32_t FD_ACCEPT = 0x08;
inline constexpr std::uint32_t FD_CONNECT = 0x10;
inline constexpr std::uint32_t FD_CLOSE = 0x20;

// The peer's address as a socket address holds it: the port in network byte order.
struct SocketAddress {
    bool ipv6;
    std::uint8_t ipv4[4];
    std::uint16_t ipv6Words[8];
    std::uint16_t port;
};

// A listening socket on the loopback interface only; port 0 takes a free one, written back. kNoSocket on
// failure.
Socket ListenOnLoopback(std::uint16_t* port);
// A connected non-blocking socket to a loopback port with the peer's address, or kNoSocket when the
// connection is refused or fails.
Socket ConnectToLoopback(std::uint16_t port, SocketAddress* peer);
// The next pending connection, non-blocking, with its peer's address; kNoSocket when none waits or on error.
Socket AcceptConnection(Socket listener, SocketAddress* peer);
void CloseSocket(Socket socket);

// Bytes received (> 0), 0 when the peer has closed, -1 when nothing is waiting or on error. A peek leaves
// the bytes waiting.
int ReceiveBytes(Socket socket, void* destination, int size, bool peek);
// Bytes the socket took (0 when it takes nothing now), or -1 on error. Never raises SIGPIPE: a write to a
// closed peer is an error like any other.
int SendBytes(Socket socket, const void* source, int size);
// The error of the last failed call on this thread (errno).
int LastSocketError();

// One socket of a poll: what it is on input, the events found and the socket's pending error on output.
struct PolledSocket {
    Socket socket;
    bool listening;
    std::uint32_t events;
    int error;
};
// Finds the events of each socket without waiting: a listener with a pending connection has FD_ACCEPT; a
// connected socket FD_READ when bytes wait, FD_WRITE when it takes bytes, FD_CLOSE when its peer has
// closed or it failed (with the error).
void PollSockets(PolledSocket* sockets, int count);

}  // namespace plat
