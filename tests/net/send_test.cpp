// Framed sending and the connection's failures: a length cut short is resumed before any body byte, a
// refused connect fails, and writing to a closed peer is an error rather than a SIGPIPE.
#include <signal.h>

#include <ctime>
#include <string>

#include "network_test_support.h"

namespace vorna::test {
namespace {

// The socket takes this many bytes more, then nothing, as a full send buffer would.
int g_sendBudget = 0;

int BudgetedSend(plat::Socket socket, const void* source, int size) {
    const int taken = size < g_sendBudget ? size : g_sendBudget;
    g_sendBudget -= taken;
    return taken == 0 ? 0 : plat::SendBytes(socket, source, taken);
}

class SendTest : public NetworkTest {
  protected:
    void TearDown() override {
        g_networkState.sendBytes = plat::SendBytes;
        NetworkTest::TearDown();
    }

    void Queue(int handle, const std::string& bytes) {
        AppendRingBuffer(&FindNetworkHandle(handle)->sendRing, bytes.data(), static_cast<int>(bytes.size()));
    }
};

TEST_F(SendTest, LengthCutShortIsResumedBeforeTheBody) {
    const int handle = AcceptRawPeer();
    ASSERT_GE(handle, 0);
    NETWORKHANDLE* entry = FindNetworkHandle(handle);
    Queue(handle, "payload");
    g_networkState.sendBytes = BudgetedSend;
    g_sendBudget = 2;
    EXPECT_EQ(SendSocket(handle), 0);
    EXPECT_EQ(entry->headerLeft, 2);
    EXPECT_EQ(entry->sendRing.stored, 7);
    EXPECT_EQ(PeerReceives(2), Frame("payload").substr(0, 2));

    g_networkState.sendBytes = plat::SendBytes;
    EXPECT_EQ(SendSocket(handle), 0);
    EXPECT_EQ(entry->headerLeft, 0);
    EXPECT_EQ(entry->sendLeft, 0);
    EXPECT_EQ(entry->sendRing.stored, 0);
    EXPECT_EQ(PeerReceives(9), Frame("payload").substr(2));
}

TEST_F(SendTest, BodyCutShortIsFinishedAsOneMessage) {
    const int handle = AcceptRawPeer();
    ASSERT_GE(handle, 0);
    Queue(handle, "abcdef");
    g_networkState.sendBytes = BudgetedSend;
    g_sendBudget = 6;
    EXPECT_EQ(SendSocket(handle), 0);
    // Bytes queued while a message is under way wait for the next message.
    Queue(handle, "gh");
    g_networkState.sendBytes = plat::SendBytes;
    EXPECT_EQ(SendSocket(handle), 0);
    const std::string wire = Frame("abcdef") + Frame("gh");
    EXPECT_EQ(PeerReceives(wire.size()), wire);
}

TEST_F(SendTest, RefusedConnectFails) {
    std::uint16_t freePort = 0;
    const plat::Socket closed = plat::ListenOnLoopback(&freePort);
    ASSERT_NE(closed, plat::kNoSocket);
    plat::CloseSocket(closed);
    const int before = g_networkState.table.liveCount;
    EXPECT_EQ(ConnectNetWork(freePort), -1);
    EXPECT_EQ(g_networkState.table.liveCount, before);
}

bool SigpipePending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

// SIGPIPE is held back on this thread while the writes run, so that one raised shows as pending instead
// of ending the test program.
TEST_F(SendTest, WritingToAClosedPeerRaisesNoSigpipe) {
    sigset_t sigpipe, previous;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &sigpipe, &previous), 0);

    const int client = ConnectNetWork(port_);
    ASSERT_GE(client, 0);
    const int server = AcceptPending();
    ASSERT_GE(server, 0);
    FreeHandle(&g_networkState.table, server);
    // The first write after the close meets the peer's reset; the ones after it meet a broken pipe.
    for (int attempt = 0; attempt < 4; ++attempt) {
        Queue(client, "after close");
        EXPECT_EQ(SendSocket(client), 0);
        WaitReadable(FindNetworkHandle(client)->socket);
    }
    const bool raised = SigpipePending();
    const timespec noWait{};
    while (SigpipePending()) sigtimedwait(&sigpipe, nullptr, &noWait);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_FALSE(raised);
}

}  // namespace
}  // namespace vorna::test
