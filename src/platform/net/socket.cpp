/*
 * Makes loopback TCP sockets with POSIX calls and reports their state in the Winsock event bits.
 * ListenOnLoopback and ConnectToLoopback make IPv4 sockets on the loopback address, and
 * AcceptConnection takes queued connections. Every socket made here is close-on-exec and
 * non-blocking, so sends and receives return at once. PollSockets turns one zero-timeout poll over
 * many sockets into FD_ACCEPT, FD_READ, FD_WRITE and FD_CLOSE bits, with the pending error for
 * closed ones.
 */
#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include <cstring>
#include <vector>

namespace plat {

namespace {

constexpr int kListenBacklog = 16;

// Keeps the other status flags by reading them first; false if either fcntl call fails.
bool MakeNonBlocking(Socket socket) {
    const int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Port and address are put in network byte order, as bind and connect take them; port 0 lets bind
// pick any free port.
sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Cleared first so the other family's fields stay zero. The port stays in network byte order. Any
// family other than IPv6 is read as IPv4.
void StorePeerAddress(const sockaddr_storage& storage, SocketAddress* peer) {
    *peer = SocketAddress{};
    if (storage.ss_family == AF_INET6) {
        const auto* address = reinterpret_cast<const sockaddr_in6*>(&storage);
        peer->ipv6 = true;
        std::memcpy(peer->ipv6Words, &address->sin6_addr, sizeof(peer->ipv6Words));
        peer->port = address->sin6_port;
        return;
    }
    const auto* address = reinterpret_cast<const sockaddr_in*>(&storage);
    std::memcpy(peer->ipv4, &address->sin_addr, sizeof(peer->ipv4));
    peer->port = address->sin_port;
}

// A readable connected socket whose peek finds nothing has reached the end of its stream.
std::uint32_t ConnectedEvents(const pollfd& polled) {
    std::uint32_t events = 0;
    if (polled.revents & POLLIN) {
        char byte = 0;
        // A peek of 0 (the peer shut down) or -1 (an error) reports FD_CLOSE instead of FD_READ.
        const ssize_t waiting = recv(polled.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        events |= waiting > 0 ? FD_READ : FD_CLOSE;
    }
    // POLLOUT is asked for on every connected socket, so a writable socket reports FD_WRITE on
    // every poll, not only when it first becomes writable.
    if (polled.revents & POLLOUT) events |= FD_WRITE;
    if (polled.revents & (POLLERR | POLLHUP)) events |= FD_CLOSE;
    return events;
}

// SO_ERROR reads and clears the pending error. The result is 0 when there is none, and also when
// getsockopt fails, since error starts at 0.
int PendingError(Socket socket) {
    int error = 0;
    socklen_t size = sizeof(error);
    getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size);
    return error;
}

}  // namespace

// *port is in and out: 0 asks for any free port, and the bound port is written back in host order
// on success. SO_REUSEADDR lets a port still held by lingering old connections be bound again; its
// result is not checked.
Socket ListenOnLoopback(std::uint16_t* port) {
    const Socket listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return kNoSocket;
    const int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address = LoopbackAddress(*port);
    socklen_t size = sizeof(address);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener, kListenBacklog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        !MakeNonBlocking(listener)) {
        close(listener);
        return kNoSocket;
    }
    *port = ntohs(address.sin_port);
    return listener;
}

Socket ConnectToLoopback(std::uint16_t port, SocketAddress* peer) {
    const Socket connected = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connected < 0) return kNoSocket;
    // Connecting before the socket turns non-blocking lets a refusal show here instead of as a later event.
    const sockaddr_in address = LoopbackAddress(port);
    if (connect(connected, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        !MakeNonBlocking(connected)) {
        // errno is saved across close so LastSocketError reports the connect or fcntl failure, not
        // close's.
        const int error = errno;
        close(connected);
        errno = error;
        return kNoSocket;
    }
    sockaddr_storage storage{};
    socklen_t size = sizeof(storage);
    getpeername(connected, reinterpret_cast<sockaddr*>(&storage), &size);
    StorePeerAddress(storage, peer);
    return connected;
}

// accept4 makes the new socket non-blocking and close-on-exec in one call. With nothing queued,
// the non-blocking listener makes it fail, and errno tells why.
Socket AcceptConnection(Socket listener, SocketAddress* peer) {
    sockaddr_storage storage{};
    socklen_t size = sizeof(storage);
    const Socket accepted =
        accept4(listener, reinterpret_cast<sockaddr*>(&storage), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted < 0) return kNoSocket;
    StorePeerAddress(storage, peer);
    return accepted;
}

void CloseSocket(Socket socket) {
    if (socket != kNoSocket) close(socket);
}

// Returns the byte count, 0 when the peer has shut down, or -1 on error, including nothing waiting
// on this non-blocking socket. A peek leaves the bytes queued.
int ReceiveBytes(Socket socket, void* destination, int size, bool peek) {
    const ssize_t received = recv(socket, destination, static_cast<size_t>(size), peek ? MSG_PEEK : 0);
    return received < 0 ? -1 : static_cast<int>(received);
}

// MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE. A full
// send buffer gives 0, not -1, and a count below size is a partial send.
int SendBytes(Socket socket, const void* source, int size) {
    const ssize_t sent = send(socket, source, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<int>(sent);
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

int LastSocketError() {
    return errno;
}

// Polls with a zero timeout, so it never waits. Listeners are watched only for POLLIN, reported as
// FD_ACCEPT. When poll fails or finds nothing, each entry's events are cleared but its error keeps
// its old value.
void PollSockets(PolledSocket* sockets, int count) {
    std::vector<pollfd> polled(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        polled[i] = pollfd{sockets[i].socket,
                           static_cast<short>(sockets[i].listening ? POLLIN : POLLIN | POLLOUT), 0};
    }
    if (poll(polled.data(), polled.size(), 0) <= 0) {
        for (int i = 0; i < count; ++i) sockets[i].events = 0;
        return;
    }
    for (int i = 0; i < count; ++i) {
        PolledSocket& entry = sockets[i];
        if (entry.listening) {
            entry.events = (polled[i].revents & POLLIN) ? FD_ACCEPT : 0;
        } else {
            entry.events = ConnectedEvents(polled[i]);
        }
        // A listener never gets FD_CLOSE, so after a poll that finds something its error is always
        // 0.
        entry.error = (entry.events & FD_CLOSE) ? PendingError(entry.socket) : 0;
    }
}

}  // namespace plat
