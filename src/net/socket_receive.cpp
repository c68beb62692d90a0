#include <algorithm>

#include "core/log/log.h"
#include "net/network.h"
#include "net/network_state.h"

namespace vorna {

namespace {

std::int32_t DecodeLength(const std::uint8_t* header) {
    const std::uint32_t length =
        static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
        static_cast<std::uint32_t>(header[2]) << 16 | static_cast<std::uint32_t>(header[3]) << 24;
    return static_cast<std::int32_t>(length);
}

// Takes the next message's length once all four of its bytes wait. 1 when a message began, 0 when its
// length has not all arrived, -1 when the length is refused or has no room (the handle turns erroneous).
int BeginMessage(NETWORKHANDLE* entry) {
    std::uint8_t header[kMessageHeaderBytes];
    if (plat::ReceiveBytes(entry->socket, header, kMessageHeaderBytes, true) < kMessageHeaderBytes) return 0;
    const std::int32_t length = DecodeLength(header);
    // A peer's length is checked before any room is reserved: a hostile prefix must not reach the allocator.
    if (length < 0 || length > kMaxNetworkMessageBytes) {
        WriteLogFormat("受信データの長さが不正です(データサイズ %d byte)\n", length);
        entry->error = 1;
        return -1;
    }
    plat::ReceiveBytes(entry->socket, header, kMessageHeaderBytes, false);
    if (ReserveRingBuffer(&entry->receiveRing, length) != 0) {
        WriteLogFormat("受信データを保存するリングバッファのリサイズに失敗しました(データサイズ %d byte)",
                       length);
        entry->error = 1;
        return -1;
    }
    entry->receiveLength = length;
    entry->receiveExpected = length;
    return 1;
}

// Receives the expected bytes into the ring's free space, wrapping at the block's end. Bytes received.
int ReceiveMessageBytes(NETWORKHANDLE* entry) {
    RINGBUFFER& ring = entry->receiveRing;
    int total = 0;
    while (entry->receiveExpected > 0) {
        WrapRingIndices(&ring);
        const int span = ring.writeIndex < ring.readIndex ? ring.readIndex - ring.writeIndex
                                                          : ring.capacity - ring.writeIndex;
        const int wanted = std::min(entry->receiveExpected, span);
        const int received = plat::ReceiveBytes(entry->socket, ring.data + ring.writeIndex, wanted, false);
        if (received <= 0) break;
        ring.writeIndex += received;
        ring.stored += received;
        entry->receiveExpected -= received;
        total += received;
        if (received < wanted) break;
    }
    return total;
}

int ReceiveFramedMessages(NETWORKHANDLE* entry) {
    for (;;) {
        bool progressed = false;
        if (entry->receiveExpected == 0) {
            const int begun = BeginMessage(entry);
            if (begun <= 0) return begun;
            progressed = true;
        }
        if (ReceiveMessageBytes(entry) > 0) progressed = true;
        const bool complete = entry->receiveExpected == 0;
        if (complete) entry->receivedTotal += entry->receiveLength;
        if (PumpNetworkMessages(0) != 0 || !progressed || !complete) return 0;
    }
}

int ReceiveChecked(int handle) {
    NETWORKHANDLE* entry = FindNetworkHandle(handle);
    if (entry->connected == 0) {
        WriteLogText("有効なネットワークハンドルではありません in RecvSocket\n");
        return -1;
    }
    if (entry->error != 0) {
        WriteLogText("このネットワークハンドルにはエラーが発生しています in RecvSocket\n");
        return -1;
    }
    // An unframed handle carries a plain stream that its reader takes from the socket itself.
    if (entry->framed == 0) return 0;
    return ReceiveFramedMessages(entry) < 0 ? -1 : 0;
}

}  // namespace

int RecvSocket(int handle) {
    NETWORKHANDLE* entry = FindNetworkHandle(handle);
    if (entry == nullptr || entry->eventsDeferred != 0 || g_networkState.receiving != 0) return -1;
    EnterLock(&g_networkState.table.lock);
    g_networkState.receiving = 1;
    PumpNetworkMessages(0);
    const int result = ReceiveChecked(handle);
    g_networkState.receiving = 0;
    LeaveLock(&g_networkState.table.lock);
    return result;
}

}  // namespace vorna
