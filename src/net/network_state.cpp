/*
 * Holds the one network state and the helpers the other network files share. They find, create and
 * set up handle entries, log socket failures and wrap ring indices. FindNetworkHandle returns null
 * until the network is started. An entry from AllocateNetworkHandle is marked socketless before
 * any later step can fail.
 */
#include "net/network_state.h"

#include <cstdarg>
#include <cstdio>

#include "core/log/log.h"

namespace vorna {

NETWORKSTATE g_networkState{};

namespace {

constexpr int kNetworkLogTextBytes = 1024;

}  // namespace

NETWORKHANDLE* FindNetworkHandle(int handle) {
    if (g_networkState.started == 0) return nullptr;
    return reinterpret_cast<NETWORKHANDLE*>(CheckLoadedHandle(&g_networkState.table, handle));
}

int AllocateNetworkHandle() {
    const int handle = AllocateHandle(&g_networkState.table, -1);
    // Freeing the handle after a failed listen, connect or accept therefore passes kNoSocket to
    // CloseSocket.
    if (handle >= 0) FindNetworkHandle(handle)->socket = plat::kNoSocket;
    return handle;
}

void InitialiseConnectedHandle(NETWORKHANDLE* entry, plat::Socket socket, const plat::SocketAddress& peer) {
    entry->connected = 1;
    entry->stateWords[0] = 1;
    entry->stateWords[3] = 1;
    // Both are copied from the state when the handle connects, so later changes to noFraming or
    // secondSetting leave existing handles as they are.
    entry->framed = g_networkState.noFraming == 0 ? 1 : 0;
    entry->invertedSetting = g_networkState.secondSetting == 0 ? 1 : 0;
    entry->socket = socket;
    entry->ipv6 = peer.ipv6 ? 1 : 0;
    for (int i = 0; i < 4; ++i) entry->ipv4Address[i] = peer.ipv4[i];
    for (int i = 0; i < 8; ++i) entry->ipv6Address[i] = peer.ipv6Words[i];
    entry->port = peer.port;
    // Only framed handles use the rings and message counters.
    if (entry->framed == 0) return;
    InitRingBuffer(&entry->receiveRing);
    InitRingBuffer(&entry->sendRing);
    entry->receiveExpected = entry->receiveLength = entry->receivedTotal = 0;
    entry->sendLeft = entry->headerLeft = 0;
}

int LogNetworkError(const char* format, ...) {
    // Taken first, before formatting and logging can change the last socket error.
    const int error = plat::LastSocketError();
    char text[kNetworkLogTextBytes];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    WriteLogFormat("ネットワークログ。%s[%d]", text, error);
    return -1;
}

void WrapRingIndices(RINGBUFFER* ring) {
    // Only equality is checked, so an index is never expected past capacity.
    if (ring->readIndex == ring->capacity) ring->readIndex = 0;
    if (ring->writeIndex == ring->capacity) ring->writeIndex = 0;
}

}  // namespace vorna
