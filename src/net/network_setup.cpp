/*
 * Brings the network layer up and opens handles that listen on or connect to a loopback port.
 * StartUpNetwork registers DeleteNetworkEntry as the table's delete callback, so freeing any
 * network handle closes its socket and frees its rings. ListenNetWork and ConnectNetWork allocate
 * the handle before opening the socket and free it again when the socket fails, so a failed call
 * leaves no handle behind. Before StartUpNetwork both return -1.
 */
#include "net/network_setup.h"

#include "core/handle/handle_types.h"
#include "net/network_state.h"

namespace vorna {

namespace {

constexpr const char* kNetworkTypeName = "ネットワーク";

// The head is the entry's first member, so the cast reaches the whole entry; clearing
// listeningHandle keeps the state from naming a freed handle as the listener.
int DeleteNetworkEntry(HANDLEHEAD* head) {
    auto* entry = reinterpret_cast<NETWORKHANDLE*>(head);
    plat::CloseSocket(entry->socket);
    entry->socket = plat::kNoSocket;
    FreeRingBuffer(&entry->receiveRing);
    FreeRingBuffer(&entry->sendRing);
    if (g_networkState.listeningHandle == head->handle) g_networkState.listeningHandle = -1;
    return 0;
}

}  // namespace

int StartUpNetwork() {
    // A second start returns 0 without setting the table up again.
    if (g_networkState.started != 0) return 0;
    if (SetUpHandleTable(&g_networkState.table, HandleTypeBits(kNetworkHandleTypeCode), sizeof(NETWORKHANDLE),
                         kNetworkHandleCapacity, nullptr, DeleteNetworkEntry, kNetworkTypeName) != 0) {
        return -1;
    }
    g_networkState.listeningHandle = -1;
    g_networkState.sendBytes = plat::SendBytes;
    g_networkState.started = 1;
    return 0;
}

int ListenNetWork(std::uint16_t* port) {
    if (g_networkState.started == 0) return -1;
    const int handle = AllocateNetworkHandle();
    if (handle < 0) return -1;
    const plat::Socket listener = plat::ListenOnLoopback(port);
    if (listener == plat::kNoSocket) {
        LogNetworkError("listenに失敗しました");
        FreeHandle(&g_networkState.table, handle);
        return -1;
    }
    // The listener only gets its socket and stays unconnected, so RecvSocket and SendSocket refuse
    // it.
    FindNetworkHandle(handle)->socket = listener;
    g_networkState.listeningHandle = handle;
    return handle;
}

int ConnectNetWork(std::uint16_t port) {
    if (g_networkState.started == 0) return -1;
    const int handle = AllocateNetworkHandle();
    if (handle < 0) return -1;
    plat::SocketAddress peer{};
    const plat::Socket connected = plat::ConnectToLoopback(port, &peer);
    if (connected == plat::kNoSocket) {
        LogNetworkError("connectに失敗しました");
        FreeHandle(&g_networkState.table, handle);
        return -1;
    }
    InitialiseConnectedHandle(FindNetworkHandle(handle), connected, peer);
    return handle;
}

}  // namespace vorna
