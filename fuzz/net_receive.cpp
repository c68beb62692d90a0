// A peer's bytes through the framed receive of a network handle, over a socket pair: the handle owns one
// end, the other writes the input in pieces and the handle receives after each, so that lengths and
// bodies arrive split at every place. The first byte gives the piece size (bits 0-6, plus 1) and whether
// the reader takes the received messages out of the ring after each piece (bit 7); the rest is the wire.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/handle/handle_table.h"
#include "net/network.h"
#include "net/network_setup.h"
#include "net/network_state.h"

namespace {

constexpr std::uint8_t kPieceSizeBits = 0x7F;
constexpr std::uint8_t kDrainBit = 0x80;

void TakeReceived(vorna::NETWORKHANDLE* entry) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry->receiveRing.stored));
    vorna::ReadRingBuffer(&entry->receiveRing, bytes.data(), entry->receiveRing.stored, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (vorna::StartUpNetwork() != 0) std::abort();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0) std::abort();
    const int handle = vorna::AllocateNetworkHandle();
    if (handle < 0) std::abort();
    vorna::NETWORKHANDLE* entry = vorna::FindNetworkHandle(handle);
    vorna::InitialiseConnectedHandle(entry, ends[0], plat::SocketAddress{});

    const std::size_t piece = (data[0] & kPieceSizeBits) + 1u;
    const bool drain = (data[0] & kDrainBit) != 0;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t length = std::min(piece, size - at);
        if (send(ends[1], data + at, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length)) std::abort();
        if (vorna::RecvSocket(handle) != 0) break;
        if (entry->receivedTotal < 0 || entry->receiveRing.stored > entry->receiveRing.capacity) std::abort();
        if (drain) TakeReceived(entry);
    }
    vorna::FreeHandle(&vorna::g_networkState.table, handle);
    close(ends[1]);
    return 0;
}
