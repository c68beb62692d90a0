/*
 * Drives the IMM-style input method layer with SDL text-editing and text-input events. Each event
 * is pushed, the recording window's queue is drained, and the test checks which IME messages
 * reached the window and what the composition strings read back. The strings are read in the
 * system code page, where each Japanese character used here takes two bytes. Each test gets a
 * fresh window and input context, with the input method enabled and the message log emptied.
 */
#include "platform/input/input_method.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_window/window_test_support.h"

namespace plat {
namespace {

using testing::Log;
using testing::Received;
using testing::RecordingWindow;

// Literals of this file are in the system code page; SDL's texts are written as u8 literals.
const char* Utf8(const char8_t* text) {
    // Only reinterprets the pointer; the UTF-8 bytes pass to SDL unchanged.
    return reinterpret_cast<const char*>(text);
}

// start and length mark the cursor and the selected span in characters; SDL_strlcpy cuts text
// longer than SDL's fixed edit buffer.
void PushEditing(const char8_t* utf8, int start, int length) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, Utf8(utf8), sizeof event.edit.text);
    event.edit.start = start;
    event.edit.length = length;
    SDL_PushEvent(&event);
}

void PushText(const char8_t* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, Utf8(utf8), sizeof event.text.text);
    SDL_PushEvent(&event);
}

// Keeps only the four IME message kinds, in the order they were logged, so other window traffic
// doesn't affect the comparisons.
std::vector<std::uint32_t> ImeMessages() {
    std::vector<std::uint32_t> messages;
    for (const Received& r : Log()) {
        if (r.message == WM_IME_STARTCOMPOSITION || r.message == WM_IME_COMPOSITION ||
            r.message == WM_IME_ENDCOMPOSITION || r.message == WM_IME_NOTIFY) {
            messages.push_back(r.message);
        }
    }
    return messages;
}

// Asks for the byte count with a null buffer, then reads into a string of exactly that size; an
// error, which is negative, gives an empty string.
std::string Read(InputContext context, std::uint32_t index) {
    const std::int32_t bytes = ImmGetCompositionStringA(context, index, nullptr, 0);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    ImmGetCompositionStringA(context, index, text.data(), static_cast<std::uint32_t>(text.size()));
    return text;
}

// SetUp clears the log after getting the context and enabling the input method, so messages from
// that setup don't appear in a test's expectations.
class InputMethodTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = ImmGetContext(window_.handle());
        ASSERT_NE(context_, nullptr);
        WINNLSEnableIME(window_.handle(), 1);
        Log().clear();
    }
    RecordingWindow window_;
    InputContext context_ = nullptr;
};

// Start 1 and length 1 select the middle character. Each of the three characters is two bytes
// here, so the cursor sits at byte 2 and the six attribute bytes mark only bytes 2 and 3. The
// clause buffer holds two 4-byte offsets, and the second ends at byte 6.
TEST_F(InputMethodTest, ACompositionIsAnnouncedAndReadInTheSystemCodePage) {
    PushEditing(u8"かんじ", 1, 1);
    RecordingWindow::Drain();
    EXPECT_EQ(ImeMessages(), (std::vector<std::uint32_t>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION}));
    EXPECT_EQ(Read(context_, GCS_COMPSTR), "かんじ");
    EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_CURSORPOS, nullptr, 0), 2);
    EXPECT_EQ(Read(context_, GCS_COMPATTR), std::string("\0\0\1\1\0\0", 6));
    const std::string clause = Read(context_, GCS_COMPCLAUSE);
    ASSERT_EQ(clause.size(), 8u);
    EXPECT_EQ(clause[4], 6);
    EXPECT_EQ(ImmGetOpenStatus(context_), 1);

    // The log is cleared so only the commit's messages count. Committing ends the composition,
    // empties the composition string and moves the text into the result string.
    Log().clear();
    PushText(u8"漢字");
    RecordingWindow::Drain();
    EXPECT_EQ(ImeMessages(), std::vector<std::uint32_t>{WM_IME_ENDCOMPOSITION});
    EXPECT_EQ(Read(context_, GCS_COMPSTR), "");
    EXPECT_EQ(Read(context_, GCS_RESULTSTR), "漢字");
}

// Enabling reports the previous state, here 1 from SetUp; once disabled, editing events produce
// neither messages nor a composition.
TEST_F(InputMethodTest, ADisabledInputMethodReportsNoComposition) {
    EXPECT_EQ(WINNLSEnableIME(window_.handle(), 0), 1);
    PushEditing(u8"か", 1, 0);
    RecordingWindow::Drain();
    EXPECT_TRUE(ImeMessages().empty());
    EXPECT_EQ(Read(context_, GCS_COMPSTR), "");
}

// Cancelling empties the composition. Setting a string puts the cursor at its end, byte 4 for two
// double-byte characters. The queue is drained before the log is cleared, so closing is judged by
// its own messages: it ends the composition and then notifies.
TEST_F(InputMethodTest, CancellingClosingAndSettingChangeTheComposition) {
    PushEditing(u8"あ", 1, 0);
    RecordingWindow::Drain();
    EXPECT_EQ(ImmNotifyIME(context_, NI_COMPOSITIONSTR, CPS_CANCEL, 0), 1);
    EXPECT_EQ(Read(context_, GCS_COMPSTR), "");

    const std::string text = "いう";
    EXPECT_EQ(ImmSetCompositionStringA(context_, SCS_SETSTR, text.data(),
                                       static_cast<std::uint32_t>(text.size()), nullptr, 0),
              1);
    EXPECT_EQ(Read(context_, GCS_COMPSTR), text);
    EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_CURSORPOS, nullptr, 0), 4);

    RecordingWindow::Drain();
    Log().clear();
    EXPECT_EQ(ImmSetOpenStatus(context_, 0), 1);
    RecordingWindow::Drain();
    EXPECT_EQ(ImmGetOpenStatus(context_), 0);
    EXPECT_EQ(Read(context_, GCS_COMPSTR), "");
    EXPECT_EQ(ImeMessages(), (std::vector<std::uint32_t>{WM_IME_ENDCOMPOSITION, WM_IME_NOTIFY}));
}

// The candidate list is always empty. A pointer not obtained from ImmGetContext, an index the
// layer does not handle, and a null window all fail. A 2-byte buffer receives 2 bytes of a longer
// composition, and the final cancel ends the composition this test began.
TEST_F(InputMethodTest, CandidateListsAreEmptyAndForeignContextsRefused) {
    EXPECT_EQ(ImmGetCandidateListA(context_, 0, nullptr, 0), 0u);
    int unknown = 0;
    EXPECT_EQ(ImmGetCompositionStringA(&unknown, GCS_COMPSTR, nullptr, 0), IMM_ERROR_GENERAL);
    EXPECT_EQ(ImmGetCompositionStringA(context_, 0x4000, nullptr, 0), IMM_ERROR_GENERAL);
    EXPECT_EQ(ImmGetContext(nullptr), nullptr);
    char small[2];
    PushEditing(u8"かな", 2, 0);
    RecordingWindow::Drain();
    EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, small, sizeof small), 2);
    ImmNotifyIME(context_, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
}

}  // namespace
}  // namespace plat
