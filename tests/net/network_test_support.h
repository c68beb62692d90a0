// A started network listening on loopback, with raw peers on the other end of its connections: what a
// peer writes and reads is exactly the bytes on the wire.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdint>
#include <string>

#include "core/handle/handle_table.h"
#include "net/network.h"
#include "net/network_setup.h"
#include "net/network_state.h"
#include "platform/net/socket.h"

namespace vorna::test {

inline constexpr int kWaitMilliseconds = 2000;

// A framed message as it crosses the wire: its little-endian length, then its bytes.
inline std::string Frame(const std::string& payload) {
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    for (int i = 0; i < kMessageHeaderBytes; ++i) frame += static_cast<char>((length >> (8 * i)) & 0xFF);
    return frame + payload;
}

inline bool WaitReadable(plat::Socket socket) {
    pollfd polled{socket, POLLIN, 0};
    return poll(&polled, 1, kWaitMilliseconds) == 1;
}

class NetworkTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(StartUpNetwork(), 0);
        listener_ = ListenNetWork(&port_);
        ASSERT_GE(listener_, 0);
    }

    void TearDown() override {
        plat::CloseSocket(peer_);
        ShutDownNetwork();
    }

    // Connects a raw peer and lets the pump accept it. The accepted handle.
    int AcceptRawPeer() {
        plat::SocketAddress address{};
        peer_ = plat::ConnectToLoopback(port_, &address);
        EXPECT_NE(peer_, plat::kNoSocket);
        return AcceptPending();
    }

    // The handle the pump accepted a waiting connection into, or -1.
    int AcceptPending() {
        const int before = g_networkState.table.liveCount;
        PumpNetworkMessages(0);
        if (g_networkState.table.liveCount != before + 1) return -1;
        return g_networkState.table.head.next->handle;
    }

    void PeerSends(const std::string& bytes) {
        ASSERT_EQ(plat::SendBytes(peer_, bytes.data(), static_cast<int>(bytes.size())),
                  static_cast<int>(bytes.size()));
    }

    // Every byte that reached the peer within the wait.
    std::string PeerReceives(std::size_t expected) {
        std::string bytes;
        char buffer[256];
        while (bytes.size() < expected && WaitReadable(peer_)) {
            const int received = plat::ReceiveBytes(peer_, buffer, sizeof(buffer), false);
            if (received <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(received));
        }
        return bytes;
    }

    std::uint16_t port_ = 0;
    int listener_ = -1;
    plat::Socket peer_ = plat::kNoSocket;
};

}  // namespace vorna::test
