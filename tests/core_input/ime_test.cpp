/*
 * Drives the engine's input-method handling with SDL text-editing and text-input events that
 * PumpAll dispatches, then checks the composition state in g_keyInput and the committed bytes in
 * the character queue. SetUp starts the engine and enables the input method, so every test runs on
 * a live engine with the input method on, and the disabled case switches it off first. In the
 * engine's code page each kana and kanji used here takes two bytes, which the byte counts below
 * rely on.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorna.h>

#include <string>

#include "core/input/char_queue.h"
#include "core/input/ime.h"
#include "core/input/input_field.h"
#include "core/input/key_input_state.h"
#include "core_input/input_engine_support.h"
#include "platform/input/input_method.h"

namespace vorna {
namespace {

// Literals of this file are in the engine's code page; SDL's texts are written as u8 literals.
void PushEditing(const char8_t* utf8, int start) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    // SDL_strlcpy cuts the text to the event's fixed buffer and ends it with a terminator; start
    // becomes the cursor within the composition.
    SDL_strlcpy(event.edit.text, reinterpret_cast<const char*>(utf8), sizeof event.edit.text);
    event.edit.start = start;
    SDL_PushEvent(&event);
}

void PushText(const char8_t* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, reinterpret_cast<const char*>(utf8), sizeof event.text.text);
    SDL_PushEvent(&event);
}

class ImeTest : public testing::InputEngineTest {
  protected:
    void SetUp() override {
        InputEngineTest::SetUp();
        ASSERT_EQ(Start(), 0);
        EnableIme(1);
    }
};

TEST_F(ImeTest, ACompositionIsFollowedAndItsResultQueuedAsSixBytes) {
    PushEditing(u8"かんじれつ", 3);
    testing::PumpAll();
    EXPECT_EQ(g_keyInput.composing, 1);
    EXPECT_STREQ(g_keyInput.composition, "かんじれつ");
    EXPECT_EQ(g_keyInput.compositionCursor, 3);
    // Five two-byte characters give 10 bytes of attributes.
    EXPECT_EQ(g_keyInput.attributeLength, 10);
    EXPECT_EQ(g_keyInput.clauseCount, 2);
    EXPECT_EQ(g_keyInput.imeOpen, 1);
    EXPECT_EQ(CountQueuedChars(), 0);

    PushText(u8"漢字列");
    testing::PumpAll();
    EXPECT_EQ(g_keyInput.composing, 0);
    EXPECT_STREQ(g_keyInput.composition, "");
    // Three two-byte characters give 6 queued bytes, while the composition above queued none.
    EXPECT_EQ(CountQueuedChars(), 6);
    EXPECT_EQ(testing::TakeAllQueued(), "漢字列");
}

TEST_F(ImeTest, AResultStringTheInputMethodReportsIsQueuedWhole) {
    PushEditing(u8"かんじ", 3);
    PushText(u8"漢字列");
    testing::PumpAll();
    // Drains the first commit, so the 6 bytes counted next come only from the result string the
    // message reports.
    testing::TakeAllQueued();
    HandleImeMessage(g_windowState.mainWindow, plat::WM_IME_COMPOSITION, 0, plat::GCS_RESULTSTR);
    EXPECT_EQ(CountQueuedChars(), 6);
    EXPECT_EQ(testing::TakeAllQueued(), "漢字列");
}

TEST_F(ImeTest, ADisabledInputMethodFollowsNoComposition) {
    EnableIme(0);
    PushEditing(u8"かな", 2);
    testing::PumpAll();
    EXPECT_EQ(g_keyInput.composing, 0);
    EXPECT_STREQ(g_keyInput.composition, "");
}

TEST_F(ImeTest, ARestartAfterActivationPutsTheCompositionBack) {
    PushEditing(u8"かな", 2);
    testing::PumpAll();
    ASSERT_EQ(g_keyInput.imeOpen, 1);
    RequestImeRestart();
    // RequestImeRestart only marks step 1; pumping carries the restart through, returns the step
    // to 0 and puts the earlier composition back.
    EXPECT_EQ(g_keyInput.imeRestartStep, 1);
    testing::PumpAll();
    EXPECT_EQ(g_keyInput.imeRestartStep, 0);
    EXPECT_EQ(g_keyInput.composing, 1);
    EXPECT_STREQ(g_keyInput.composition, "かな");
}

TEST_F(ImeTest, CharactersCountDoubleByteAware) {
    const std::string text = "aか漢b";
    EXPECT_EQ(CountCompositionChars(text.c_str(), 0), 0);
    EXPECT_EQ(CountCompositionChars(text.c_str(), 1), 1);
    // Byte limits count whole characters: 3 bytes cover 'a' and the two-byte か, giving 2; a limit
    // of 100 runs past the end and stops at the 4 characters there.
    EXPECT_EQ(CountCompositionChars(text.c_str(), 3), 2);
    EXPECT_EQ(CountCompositionChars(text.c_str(), 4), 3);
    EXPECT_EQ(CountCompositionChars(text.c_str(), 100), 4);
}

}  // namespace
}  // namespace vorna
