#include <algorithm>

#include "core/log/log.h"
#include "net/network.h"
#include "net/network_state.h"

namespace vorna {

namespace {

void EncodeLength(std::int32_t length, std::uint8_t* header) {
    const auto value = static_cast<std::uint32_t>(length);
    for (int i = 0; i < kMessageHeaderBytes; ++i) header[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Sends the unsent tail of the current message's length. True when the whole length is out.
bool SendHeaderRest(NETWORKHANDLE* entry) {
    std::uint8_t header[kMessageHeaderBytes];
    EncodeLength(entry->sendLeft, header);
    const int offset = kMessageHeaderBytes - entry->headerLeft;
    const int sent = g_networkState.sendBytes(entry->socket, header + offset, entry->headerLeft);
    if (sent > 0) entry->headerLeft -= sent;
    return entry->headerLeft == 0;
}

// Starts a message of every byte the ring holds by sending its length. True when the whole length is out;
// an error drops the message, a short send remembers what is left of the length.
bool BeginMessage(NETWORKHANDLE* entry) {
    entry->sendLeft = entry->sendRing.stored;
    std::uint8_t header[kMessageHeaderBytes];
    EncodeLength(entry->sendLeft, header);
    const int sent = g_networkState.sendBytes(entry->socket, header, kMessageHeaderBytes);
    if (sent < 0) {
        entry->sendLeft = 0;
        return false;
    }
    entry->headerLeft = kMessageHeaderBytes - sent;
    return entry->headerLeft == 0;
}

// Sends the message's remaining bytes from the ring's read index, wrapping at the block's end. Bytes sent.
int SendMessageBytes(NETWORKHANDLE* entry) {
    RINGBUFFER& ring = entry->sendRing;
    int total = 0;
    while (entry->sendLeft > 0) {
        WrapRingIndices(&ring);
        const int span = ring.readIndex < ring.writeIndex ? ring.writeIndex - ring.readIndex
                                                          : ring.capacity - ring.readIndex;
        const int wanted = std::min(entry->sendLeft, span);
        const int sent = g_networkState.sendBytes(entry->socket, ring.data + ring.readIndex, wanted);
        if (sent <= 0) break;
        ring.readIndex += sent;
        ring.stored -= sent;
        entry->sendLeft -= sent;
        total += sent;
        if (sent < wanted) break;
    }
    return total;
}

void SendFramedMessages(NETWORKHANDLE* entry) {
    while (entry->sendRing.stored > 0) {
        if (entry->headerLeft > 0) {
            if (!SendHeaderRest(entry)) return;
        } else if (entry->sendLeft == 0 && !BeginMessage(entry)) {
            return;
        }
        const int sent = SendMessageBytes(entry);
        if (PumpNetworkMessages(0) != 0 || sent <= 0 || entry->sendLeft != 0) return;
    }
}

int SendChecked(int handle) {
    NETWORKHANDLE* entry = FindNetworkHandle(handle);
    if (entry->connected == 0) {
        WriteLogText("有効なネットワークハンドルではありません in SendSocket\n");
        return -1;
    }
    if (entry->error != 0) {
        WriteLogText("このネットワークハンドルにはエラーが発生しています in SendSocket\n");
        return -1;
    }
    if (entry->framed != 0) SendFramedMessages(entry);
    return 0;
}

}  // namespace

int SendSocket(int handle) {
    NETWORKHANDLE* entry = FindNetworkHandle(handle);
    if (entry == nullptr || entry->eventsDeferred != 0 || g_networkState.sending != 0) return -1;
    EnterLock(&g_networkState.table.lock);
    g_networkState.sending = 1;
    PumpNetworkMessages(0);
    const int result = SendChecked(handle);
    g_networkState.sending = 0;
    LeaveLock(&g_networkState.table.lock);
    return result;
}

}  // namespace vorna
