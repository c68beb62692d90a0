// Framed receiving: messages are reassembled whole however the wire splits or joins them, and a peer's
// length is refused before it can reserve memory.
#include <string>
#include <vector>

#include "core/memory/tracked_memory.h"
#include "network_test_support.h"

namespace vorna::test {
namespace {

struct ReceiveCase {
    const char* name;
    std::vector<std::string> chunks;  // each sent by the peer, then received by the handle
    std::vector<int> totalAfterEach;  // bytes of complete messages after each chunk
    std::string received;             // the receive ring's bytes at the end
};

std::string ReadAll(RINGBUFFER* ring) {
    std::string bytes(static_cast<std::size_t>(ring->stored), '\0');
    ReadRingBuffer(ring, bytes.data(), ring->stored, 0);
    return bytes;
}

TEST_F(NetworkTest, ReceivesWholeMessagesHoweverTheWireSplitsThem) {
    const std::string hello = Frame("hello");
    const ReceiveCase cases[] = {
        {"header in two pieces", {hello.substr(0, 2), hello.substr(2)}, {0, 5}, "hello"},
        {"two messages in one receive", {Frame("abc") + Frame("defg")}, {7}, "abcdefg"},
        {"zero-length message", {Frame("") + Frame("xy")}, {2}, "xy"},
        {"body in two pieces", {hello.substr(0, 6), hello.substr(6)}, {0, 5}, "hello"},
    };
    for (const ReceiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int handle = AcceptRawPeer();
        ASSERT_GE(handle, 0);
        NETWORKHANDLE* entry = FindNetworkHandle(handle);
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            PeerSends(c.chunks[i]);
            ASSERT_TRUE(WaitReadable(entry->socket));
            EXPECT_EQ(RecvSocket(handle), 0);
            EXPECT_EQ(entry->receivedTotal, c.totalAfterEach[i]);
        }
        EXPECT_EQ(entry->error, 0);
        EXPECT_EQ(entry->receiveExpected, 0);
        EXPECT_EQ(ReadAll(&entry->receiveRing), c.received);
        FreeHandle(&g_networkState.table, handle);
        plat::CloseSocket(peer_);
        peer_ = plat::kNoSocket;
    }
}

TEST_F(NetworkTest, RefusesNegativeAndOversizedLengthsWithoutAllocating) {
    const std::string refused[] = {
        std::string("\xFF\xFF\xFF\xFF", 4),  // 0xFFFFFFFF, negative as a signed length
        std::string("\x00\x00\x00\x80", 4),  // the most negative length
        std::string("\x01\x00\x00\x04", 4),  // one byte above the cap
    };
    for (const std::string& header : refused) {
        const int handle = AcceptRawPeer();
        ASSERT_GE(handle, 0);
        NETWORKHANDLE* entry = FindNetworkHandle(handle);
        const std::int32_t blocksBefore = g_trackedMemory.liveCount;
        PeerSends(header);
        ASSERT_TRUE(WaitReadable(entry->socket));
        EXPECT_EQ(RecvSocket(handle), -1);
        EXPECT_EQ(entry->error, 1);
        EXPECT_EQ(entry->receiveRing.data, nullptr);
        EXPECT_EQ(g_trackedMemory.liveCount, blocksBefore);
        // An erroneous handle is finished: the pump's clean-up deletes it.
        PumpNetworkMessages(1);
        EXPECT_EQ(FindNetworkHandle(handle), nullptr);
        plat::CloseSocket(peer_);
        peer_ = plat::kNoSocket;
    }
}

TEST_F(NetworkTest, PeerCloseMarksTheHandleClosed) {
    const int handle = AcceptRawPeer();
    ASSERT_GE(handle, 0);
    NETWORKHANDLE* entry = FindNetworkHandle(handle);
    PumpNetworkMessages(0);
    EXPECT_EQ(entry->closed, 0);
    plat::CloseSocket(peer_);
    peer_ = plat::kNoSocket;
    ASSERT_TRUE(WaitReadable(entry->socket));
    PumpNetworkMessages(0);
    EXPECT_EQ(entry->closed, 1);
    EXPECT_EQ(entry->error, 0);
}

TEST(NetworkNotStarted, OperationsReturnAtOnce) {
    EXPECT_EQ(RecvSocket(0), -1);
    EXPECT_EQ(SendSocket(0), -1);
    EXPECT_EQ(AcceptNetWork(), -1);
    EXPECT_EQ(PumpNetworkMessages(1), 0);
    EXPECT_EQ(ShutDownNetwork(), 0);
}

}  // namespace
}  // namespace vorna::test
