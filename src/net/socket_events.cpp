/*
 * Serves socket events, whether the pump dispatches them or a window message delivers them.
 * HandleSocketEvent takes the table lock and walks the table for the entry that owns the socket.
 * It splits the event word into an event code in the low word and an error in the high word. For
 * read and write events, ServeSocketEvent runs RecvSocket or SendSocket at once, or only sets the
 * entry's deferred flags while the entry defers events. Accept events make a new connected handle
 * from the listening socket. RecvSocket, SendSocket and AcceptNetWork take the lock again while
 * HandleSocketEvent holds it, so the code needs that lock to be re-entrant on one thread.
 */
#include "core/log/log.h"
#include "net/network.h"
#include "net/network_state.h"

namespace vorna {

namespace {

// The first entry whose socket matches wins.
NETWORKHANDLE* FindHandleOfSocket(plat::Socket socket) {
    HANDLETABLE& table = g_networkState.table;
    for (HANDLELINK* link = table.head.next; link != &table.tail; link = link->next) {
        auto* entry = static_cast<NETWORKHANDLE*>(link->entry);
        if (entry->socket == socket) return entry;
    }
    return nullptr;
}

int ServeSocketEvent(NETWORKHANDLE* entry, std::uint32_t event, std::uint32_t error) {
    const bool deferred = entry->eventsDeferred != 0;
    switch (event) {
        case plat::FD_READ:
            if (deferred) {
                entry->deferredRead = 1;
            } else {
                RecvSocket(entry->head.handle);
            }
            return 1;
        case plat::FD_WRITE:
            if (deferred) {
                entry->deferredWrite = 1;
            } else {
                SendSocket(entry->head.handle);
            }
            return 1;
        case plat::FD_ACCEPT:
            // The entry here is the listener's; the result is 1 for a new handle and -1 when none
            // was made.
            return AcceptNetWork();
        case plat::FD_CLOSE:
            // A close that reports an error leaves closed at 0.
            if (error == 0) entry->closed = 1;
            return 1;
        case plat::FD_CONNECT:
            // With stateWords[1] at 0 the handle fails the finished test in the pump until that
            // word is set to 1 again.
            entry->closed = 0;
            entry->stateWords[1] = 0;
            return 1;
        default:
            return 1;
    }
}

// The listening handle's socket, or none when it is not a valid, loaded handle.
plat::Socket ListeningSocket() {
    const NETWORKHANDLE* listener = reinterpret_cast<NETWORKHANDLE*>(
        CheckLoadedHandle(&g_networkState.table, g_networkState.listeningHandle));
    return listener == nullptr ? plat::kNoSocket : listener->socket;
}

int AcceptIntoNewHandle(plat::Socket listener) {
    // The handle comes first, so a full table fails before any connection is taken from the
    // listener.
    const int handle = AllocateNetworkHandle();
    if (handle < 0) {
        WriteLogText("accept 用のハンドル作成に失敗しました \n");
        return -1;
    }
    plat::SocketAddress peer{};
    const plat::Socket accepted = plat::AcceptConnection(listener, &peer);
    if (accepted == plat::kNoSocket) {
        LogNetworkError("acceptに失敗しました");
        FreeHandle(&g_networkState.table, handle);
        return -1;
    }
    InitialiseConnectedHandle(FindNetworkHandle(handle), accepted, peer);
    return 1;
}

}  // namespace

// The window handle and message number are ignored; the pump's reply FD_CLOSE | 5 << 16, for
// example, is served as event FD_CLOSE with error 5.
int HandleSocketEvent(plat::WindowHandle, std::uint32_t, plat::WPARAM socket, plat::LPARAM lParam) {
    EnterLock(&g_networkState.table.lock);
    NETWORKHANDLE* entry = FindHandleOfSocket(static_cast<plat::Socket>(socket));
    int result = 0;
    if (entry == nullptr) {
        // An unknown socket is only logged, and the result is 0.
        WriteLogText("通信エラー No.1\n");
    } else {
        const auto reply = static_cast<plat::WPARAM>(lParam);
        result = ServeSocketEvent(entry, plat::LowWord(reply), plat::HighWord(reply));
    }
    LeaveLock(&g_networkState.table.lock);
    return result;
}

int AcceptNetWork() {
    if (g_networkState.started == 0) return -1;
    EnterLock(&g_networkState.table.lock);
    // Pending events are dispatched before the listener is looked up; when called from an event,
    // the pump sees dispatching set and does nothing.
    PumpNetworkMessages(0);
    const plat::Socket listener = ListeningSocket();
    const int result = listener == plat::kNoSocket ? -1 : AcceptIntoNewHandle(listener);
    LeaveLock(&g_networkState.table.lock);
    return result;
}

}  // namespace vorna
