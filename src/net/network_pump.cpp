#include <vector>

#include "core/log/log.h"
#include "net/network.h"
#include "net/network_state.h"

namespace vorna {

namespace {

// Connected handles with an error, or still open with both their second state word and their inverted
// setting at 1, are finished.
bool IsFinished(const NETWORKHANDLE* entry) {
    if (entry->connected == 0) return false;
    if (entry->error != 0) return true;
    return entry->closed == 0 && entry->stateWords[1] == 1 && entry->invertedSetting == 1;
}

void DeleteFinishedHandles() {
    HANDLETABLE& table = g_networkState.table;
    std::vector<int> finished;
    for (HANDLELINK* link = table.head.next; link != &table.tail; link = link->next) {
        if (IsFinished(static_cast<const NETWORKHANDLE*>(link->entry))) finished.push_back(link->handle);
    }
    for (const int handle : finished) FreeHandle(&table, handle);
}

std::vector<plat::PolledSocket> SocketsToPoll() {
    HANDLETABLE& table = g_networkState.table;
    std::vector<plat::PolledSocket> sockets;
    for (HANDLELINK* link = table.head.next; link != &table.tail; link = link->next) {
        const auto* entry = static_cast<const NETWORKHANDLE*>(link->entry);
        if (entry->socket == plat::kNoSocket) continue;
        sockets.push_back(plat::PolledSocket{entry->socket, entry->connected == 0, 0, 0});
    }
    return sockets;
}

// Each event goes out as its own message, as the window procedure would have received it. The events
// are all found before any is served, as serving one may add or remove handles.
void DispatchSocketEvents() {
    static constexpr std::uint32_t kEventOrder[] = {plat::FD_ACCEPT, plat::FD_CONNECT, plat::FD_READ,
                                                    plat::FD_WRITE, plat::FD_CLOSE};
    std::vector<plat::PolledSocket> sockets = SocketsToPoll();
    plat::PollSockets(sockets.data(), static_cast<int>(sockets.size()));
    for (const plat::PolledSocket& polled : sockets) {
        for (const std::uint32_t event : kEventOrder) {
            if ((polled.events & event) == 0) continue;
            const auto reply =
                static_cast<plat::LPARAM>(event | static_cast<std::uint32_t>(polled.error) << 16);
            HandleSocketEvent(nullptr, kSocketEventMessage, static_cast<plat::WPARAM>(polled.socket), reply);
        }
    }
}

}  // namespace

int PumpNetworkMessages(int deleteFinished) {
    if (g_networkState.started == 0) return 0;
    EnterLock(&g_networkState.table.lock);
    if (deleteFinished != 0) DeleteFinishedHandles();
    if (g_networkState.dispatching == 0) {
        g_networkState.dispatching = 1;
        DispatchSocketEvents();
        g_networkState.dispatching = 0;
    }
    LeaveLock(&g_networkState.table.lock);
    return 0;
}

int ShutDownNetwork() {
    if (g_networkState.started == 0) return 0;
    WriteLogText("ネットワーク関連の終了処理を行います \n");
    // The table's delete callback closes each handle's socket and frees its rings.
    ShutDownHandleTable(&g_networkState.table);
    const HANDLETABLE table = g_networkState.table;
    g_networkState = NETWORKSTATE{};
    g_networkState.table = table;
    WriteLogText("ネットワーク関連の終了処理は完了しました\n");
    return 0;
}

}  // namespace vorna
