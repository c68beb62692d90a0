// The network's records: the global state with its handle table, and the entry of one network handle.
#pragma once

#include <cstdint>

#include "core/handle/handle_table.h"
#include "core/ringbuffer/ring_buffer.h"
#include "platform/net/socket.h"

namespace vorna {

// The handle type code of network handles; the codes below it belong to the other handle types.
inline constexpr int kNetworkHandleTypeCode = 18;
inline constexpr int kNetworkHandleCapacity = 8192;
inline constexpr int kMessageHeaderBytes = 4;
// A peer's length prefix above this is refused before any memory is reserved for it.
inline constexpr std::int32_t kMaxNetworkMessageBytes = 64 * 1024 * 1024;

struct NETWORKHANDLE {
    HANDLEHEAD head;
    std::int32_t eventsDeferred;  // read and write events only set the deferred flags below
    std::int32_t connected;       // without it the handle is not a valid network handle
    std::int32_t ipv6;
    std::int32_t error;
    std::int32_t stateWords[4];
    std::int32_t framed;
    std::int32_t invertedSetting;
    plat::Socket socket;
    std::int32_t receiveExpected;  // bytes still expected of the message being received
    RINGBUFFER receiveRing;
    std::int32_t receiveLength;
    std::int32_t receivedTotal;  // bytes of completely received messages
    RINGBUFFER sendRing;
    std::int32_t sendLeft;    // bytes left of the message being sent
    std::int32_t headerLeft;  // bytes of its length still to send
    std::uint8_t ipv4Address[4];
    std::uint16_t ipv6Address[8];
    std::uint16_t port;  // network byte order
    std::int32_t deferredRead;
    std::int32_t deferredWrite;
    std::int32_t closed;  // set by a close event without error
};

// Bytes the socket took (0 for none now), or -1 on error.
using SOCKETSENDFUNCTION = int (*)(plat::Socket socket, const void* source, int size);

struct NETWORKSTATE {
    HANDLETABLE table;  // its lock guards the whole layer
    std::int32_t started;
    std::int32_t listeningHandle;
    std::int32_t noFraming;
    std::int32_t secondSetting;  // copied inverted into each new handle
    std::int32_t receiving;
    std::int32_t sending;
    std::int32_t dispatching;  // events dispatched by the pump may pump again: the inner pass does nothing
    // Where sends go; tests hold it back to split a send where they want.
    SOCKETSENDFUNCTION sendBytes;
};

extern NETWORKSTATE g_networkState;

// The entry of a valid, loaded network handle, or null.
NETWORKHANDLE* FindNetworkHandle(int handle);
// A new handle that owns no socket yet, so that deleting it closes nothing that is not its own; or -1.
int AllocateNetworkHandle();
// A new handle's entry set up as connected over the socket, its rings ready when framed.
void InitialiseConnectedHandle(NETWORKHANDLE* entry, plat::Socket socket, const plat::SocketAddress& peer);
// Logs the formatted text with the last socket error. Returns -1.
int LogNetworkError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A read or write index standing at the end of the ring's block goes back to its start.
void WrapRingIndices(RINGBUFFER* ring);

}  // namespace vorna
