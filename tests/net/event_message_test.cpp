// Socket events reach the layer as the window procedure's hand-off of the socket event message: the
// event in lParam's low word, its error in the high word.
#include "engine/window_messages.h"
#include "network_test_support.h"

namespace vorna::test {
namespace {

// Packs the event into the low 16 bits and the error into the high 16 bits, as the window
// procedure unpacks them; for example, event 2 with error 3 gives 0x00030002.
plat::LPARAM EventReply(std::uint32_t event, std::uint32_t error) {
    return static_cast<plat::LPARAM>(event | error << 16);
}

struct EventCase {
    const char* name;
    std::uint32_t event;
    std::uint32_t error;
    // Written into the handle before the message is handed off. A nonzero value makes a read event
    // only set deferredRead, not act on it.
    std::int32_t eventsDeferred;
    std::int32_t closed;  // closed flag after the event, from a set flag
    std::int32_t deferredRead;
};

TEST_F(NetworkTest, HandedOffEventsSetTheHandlesFlags) {
    constexpr std::uint32_t kConnectionReset = 104;
    const EventCase cases[] = {
        {"close without error", plat::FD_CLOSE, 0, 0, 1, 0},
        {"close with an error leaves the flag", plat::FD_CLOSE, kConnectionReset, 0, 0, 0},
        {"connect clears the closed flag", plat::FD_CONNECT, 0, 0, 0, 0},
        {"deferred read is only noted", plat::FD_READ, 0, 1, 0, 1},
    };
    const int handle = AcceptRawPeer();
    ASSERT_GE(handle, 0);
    NETWORKHANDLE* entry = FindNetworkHandle(handle);
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The connect case starts closed so that its clearing of the flag can be seen. The close
        // cases start open so that setting it can be seen.
        entry->closed = c.event == plat::FD_CONNECT ? 1 : 0;
        // Preset to 1 on every pass, so that the check below proves only a connect clears this
        // word.
        entry->stateWords[1] = 1;
        entry->eventsDeferred = c.eventsDeferred;
        entry->deferredRead = 0;
        plat::LRESULT result = 0;
        EXPECT_TRUE(HandOffWindowMessage(nullptr, kSocketEventMessage,
                                         static_cast<plat::WPARAM>(entry->socket),
                                         EventReply(c.event, c.error), &result));
        // A result of 1 means a known socket took the event. The unknown-socket test below gets 0.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(entry->closed, c.closed);
        EXPECT_EQ(entry->deferredRead, c.deferredRead);
        EXPECT_EQ(entry->stateWords[1], c.event == plat::FD_CONNECT ? 0 : 1);
    }
}

TEST_F(NetworkTest, EventOfAnUnknownSocketIsRefused) {
    plat::LRESULT result = 1;
    // -1 matches no handle's socket. The hand-off still reports the message as taken, but with a
    // result of 0.
    EXPECT_TRUE(HandOffWindowMessage(nullptr, kSocketEventMessage, static_cast<plat::WPARAM>(-1),
                                     EventReply(plat::FD_READ, 0), &result));
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace vorna::test
