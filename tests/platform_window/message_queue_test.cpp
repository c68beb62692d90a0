/*
 * Exercises the calling thread's message queue: posting to windows and to the thread, the three
 * peek scopes, WM_QUIT, what destroying or closing a window does, sends from another thread, key
 * translation and timers. Most tests post or push input, empty the queue through PeekMessage or
 * RecordingWindow::Drain, and compare the support log of what the procedures received. WM_PAINT is
 * skipped wherever exact sequences are compared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/os/thread.h"
#include "platform/window/timer.h"
#include "platform_window/window_test_support.h"
#include "support/wait_until.h"

namespace plat {
namespace {

using testing::Log;
using testing::RecordingWindow;

constexpr std::uint32_t kFirst = WM_USER + 1;
constexpr std::uint32_t kSecond = WM_USER + 2;
constexpr std::uint32_t kThird = WM_USER + 3;

TEST(MessageQueueTest, PeekScopesTakeTheirMessagesInPostingOrder) {
    RecordingWindow first;
    RecordingWindow second;
    ASSERT_TRUE(PostMessage(first.handle(), kFirst, 1, 0));
    ASSERT_TRUE(PostThreadMessage(CurrentThreadId(), kSecond, 2, 0));
    ASSERT_TRUE(PostMessage(second.handle(), kThird, 3, 0));
    ASSERT_TRUE(PostMessage(first.handle(), kFirst, 4, 0));

    Message message{};
    // Keep leaves the thread message at its place in the queue. Removing through OneWindow then
    // takes 3 from the second window, leaving 1, 2 and 4 for AnyWindow.
    ASSERT_TRUE(PeekMessage(&message, PeekScope::ThreadOnly, nullptr, PeekAction::Keep));
    EXPECT_EQ(message.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&message, PeekScope::OneWindow, second.handle(), PeekAction::Remove));
    EXPECT_EQ(message.wParam, 3u);
    std::vector<WPARAM> order;
    while (PeekMessage(&message, PeekScope::AnyWindow, nullptr, PeekAction::Remove)) {
        if (message.message != WM_PAINT) order.push_back(message.wParam);
        DispatchMessage(message);
    }
    // AnyWindow also returns thread messages, in the order they were posted among the window
    // messages.
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 4}));
}

TEST(MessageQueueTest, QuitIsSeenByEveryScope) {
    RecordingWindow window;
    const PeekScope scopes[] = {PeekScope::AnyWindow, PeekScope::ThreadOnly, PeekScope::OneWindow};
    for (PeekScope scope : scopes) {
        // A quit is posted again for each scope, because each peek removes it. Even a OneWindow
        // peek at an unrelated window returns it, with the exit code 7 in wParam.
        PostQuitMessage(7);
        Message message{};
        ASSERT_TRUE(PeekMessage(&message, scope, window.handle(), PeekAction::Remove));
        EXPECT_EQ(message.message, WM_QUIT);
        EXPECT_EQ(message.wParam, 7u);
    }
}

TEST(MessageQueueTest, DestroyingAWindowSendsDestroyAndDropsItsMessages) {
    RecordingWindow window;
    ASSERT_TRUE(PostMessage(window.handle(), kFirst, 0, 0));
    // The one message posted to the window is still queued at this point.
    const std::size_t before = CountQueuedMessages();
    ASSERT_TRUE(DestroyWindow(window.handle()));
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back().message, WM_DESTROY);  // at once, not through the queue
    // The count falls by exactly one, the window's own posted message.
    EXPECT_EQ(CountQueuedMessages(), before - 1);
    // Once the window is destroyed, a post to its handle fails and a send returns 0.
    EXPECT_FALSE(PostMessage(window.handle(), kFirst, 0, 0));
    EXPECT_EQ(SendMessage(window.handle(), kFirst, 0, 0), 0);
}

TEST(MessageQueueTest, CloseThroughTheDefaultProcedureDestroysTheWindow) {
    RecordingWindow window;
    ASSERT_TRUE(PostMessage(window.handle(), WM_SYSCOMMAND, SC_CLOSE, 0));
    // The posted SC_CLOSE leads to WM_CLOSE and then WM_DESTROY in that order, and the window no
    // longer exists afterwards.
    RecordingWindow::Drain();
    EXPECT_FALSE(IsWindow(window.handle()));
    ASSERT_GE(Log().size(), 3u);
    EXPECT_EQ(Log()[0].message, WM_SYSCOMMAND);
    EXPECT_EQ(Log()[1].message, WM_CLOSE);
    EXPECT_EQ(Log()[2].message, WM_DESTROY);
}

TEST(MessageQueueTest, SendFromAnotherThreadRunsOnTheOwnerWhenItLooks) {
    RecordingWindow window;
    std::atomic<LRESULT> result{-1};
    // The sender blocks in SendMessage. The message runs on this thread, which owns the window,
    // only when this thread looks at its queue.
    std::thread sender([&] { result = SendMessage(window.handle(), WM_NCHITTEST, 0, 0); });
    // A Keep peek is enough to deliver a pending send. The loop ends once the procedure has logged
    // the message, and the answer HTCLIENT is handed back to the sender.
    while (Log().empty()) {
        Message message{};
        PeekMessage(&message, PeekScope::ThreadOnly, nullptr, PeekAction::Keep);
        SleepMilliseconds(1);
    }
    sender.join();
    EXPECT_EQ(Log().front().message, WM_NCHITTEST);
    EXPECT_EQ(result, HTCLIENT);
}

TEST(MessageQueueTest, PostsFromOtherThreadsKeepTheirOrder) {
    RecordingWindow window;
    // All 100 posts come from one other thread and are finished before this thread reads any of
    // them.
    std::thread poster([&] {
        for (WPARAM i = 0; i < 100; ++i) PostMessage(window.handle(), kFirst, i, 0);
    });
    poster.join();
    RecordingWindow::Drain();
    std::vector<WPARAM> seen;
    for (const testing::Received& received : Log()) {
        if (received.message == kFirst) seen.push_back(received.wParam);
    }
    ASSERT_EQ(seen.size(), 100u);
    // The messages keep the exact order 0 to 99 in which they were posted.
    for (WPARAM i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}

struct TranslationCase {
    std::uint32_t keyMessage;
    WPARAM virtualKey;
    LPARAM flags;
    std::uint32_t charMessage;  // WM_NULL: none
    WPARAM character;
};

constexpr LPARAM kControl = 1 << 25;

TEST(MessageQueueTest, TranslationMakesTheCharactersOfKeys) {
    const TranslationCase cases[] = {
        {WM_KEYDOWN, VK_RETURN, 0, WM_CHAR, '\r'},
        {WM_KEYDOWN, VK_RETURN, kControl, WM_CHAR, '\n'},
        {WM_KEYDOWN, VK_BACK, 0, WM_CHAR, '\b'},
        {WM_KEYDOWN, VK_TAB, 0, WM_CHAR, '\t'},
        {WM_KEYDOWN, VK_ESCAPE, 0, WM_CHAR, 0x1B},
        {WM_KEYDOWN, VK_A + 1, kControl, WM_CHAR, 2},
        {WM_KEYDOWN, VK_A, 0, WM_NULL, 0},  // printable text arrives as text input
        {WM_KEYDOWN, VK_LEFT, 0, WM_NULL, 0},
        {WM_SYSKEYDOWN, VK_RETURN, kKeyAltDownBit, WM_SYSCHAR, '\r'},
        {WM_KEYUP, VK_RETURN, 0, WM_NULL, 0},
    };
    RecordingWindow window;
    for (const TranslationCase& c : cases) {
        const Message key{window.handle(), c.keyMessage, c.virtualKey, c.flags, 0};
        // TranslateMessage returns true only when it queued a character message. Key releases and
        // plain keys such as left arrow get none, and a printed letter gets none because it
        // arrives as text input.
        EXPECT_EQ(TranslateMessage(key), c.charMessage != WM_NULL) << c.virtualKey;
        Message next{};
        const bool queued = PeekMessage(&next, PeekScope::AnyWindow, nullptr, PeekAction::Remove);
        if (c.charMessage == WM_NULL) {
            // A paint message may still be queued, and that counts as no character.
            EXPECT_TRUE(!queued || next.message == WM_PAINT) << c.virtualKey;
            continue;
        }
        ASSERT_TRUE(queued);
        EXPECT_EQ(next.message, c.charMessage);
        EXPECT_EQ(next.wParam, c.character);
    }
}

// The timer callback writes both globals, so the test can see how often it ran and on which
// thread.
int g_timerCalls = 0;
std::uint32_t g_timerThread = 0;

void CountTimer(WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) {
    ++g_timerCalls;
    g_timerThread = CurrentThreadId();
}

TEST(MessageQueueTest, TimersCallBackOnTheOwnerThreadUntilKilled) {
    RecordingWindow window;
    // For a window timer, SetTimer returns the id it was given, 5 here. The interval is 1
    // millisecond.
    ASSERT_EQ(SetTimer(window.handle(), 5, 1, CountTimer), 5u);
    Message message{};
    // WaitUntil repeats the peek until WM_TIMER is queued. Dispatching it runs CountTimer on this
    // thread, not on a timer thread.
    ASSERT_TRUE(vorna::test::WaitUntil(
        [&] { return PeekMessage(&message, PeekScope::OneWindow, window.handle(), PeekAction::Remove); }));
    EXPECT_EQ(message.message, WM_TIMER);
    DispatchMessage(message);
    EXPECT_EQ(g_timerCalls, 1);
    EXPECT_EQ(g_timerThread, CurrentThreadId());

    EXPECT_TRUE(KillTimer(window.handle(), 5));
    SleepMilliseconds(3);  // past the interval: a timer still alive would be due now
    RecordingWindow::Drain();
    EXPECT_EQ(g_timerCalls, 1);
    // A second kill fails because the timer with id 5 is already gone.
    EXPECT_FALSE(KillTimer(window.handle(), 5));
}

}  // namespace
}  // namespace plat
