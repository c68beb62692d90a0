/*
 * Tests the engine's text-input fields without a running engine. SetUp picks the double-byte code
 * page and empties the window and input state, so the shift key is whatever MakeField writes into
 * keyState. FieldSetup is a chained builder for a field's limits, text, cursor, selection and
 * shift. MakeField creates the field and makes it active, Type queues raw bytes, ProcessKeyInput
 * applies them to the active field, and Read collects text, cursor, state and selection to compare
 * with a FieldResult. Positions and lengths are bytes, and a double-byte character counts two.
 */
#include "core/input/input_field.h"

#include <gtest/gtest.h>
#include <vorna.h>

#include <string>

#include "core/clipboard/clipboard.h"
#include "core/input/char_queue.h"
#include "core/input/input_state.h"
#include "core/string/char_code.h"
#include "core/window/window_state.h"

namespace vorna {
namespace {

// The byte for left shift in the key-state table, the same code the key-state tests expect for
// that key.
constexpr int kLeftShift = 0x2A;

struct FieldSetup {
    // The limit is in bytes, so with Max(3) the text 'a漢' fits but 'ab漢' does not.
    int maxLength = 16;
    int escapeCancels = 0;
    int singleByteOnly = 0;
    int digitsOnly = 0;
    int doubleByteOnly = 0;
    std::string text;
    int cursor = -1;  // -1: at the end
    // With -1 at both ends there is no selection, and SetKeyInputSelection receives the values
    // unchanged.
    int selectionStart = -1;
    int selectionEnd = -1;
    bool shift = false;

    FieldSetup& Max(int bytes) {
        maxLength = bytes;
        return *this;
    }
    FieldSetup& Text(const char* value) {
        text = value;
        return *this;
    }
    FieldSetup& Cursor(int position) {
        cursor = position;
        return *this;
    }
    FieldSetup& Select(int start, int end) {
        selectionStart = start;
        selectionEnd = end;
        return *this;
    }
    FieldSetup& Shift() {
        shift = true;
        return *this;
    }
    FieldSetup& EscapeCancels() {
        escapeCancels = 1;
        return *this;
    }
    FieldSetup& SingleByteOnly() {
        singleByteOnly = 1;
        return *this;
    }
    FieldSetup& DigitsOnly() {
        digitsOnly = 1;
        return *this;
    }
    FieldSetup& DoubleByteOnly() {
        doubleByteOnly = 1;
        return *this;
    }
};

FieldSetup Field() {
    return FieldSetup{};
}

struct FieldResult {
    std::string text;
    int cursor;
    // These defaults let a case give only text and cursor and still expect an editing field with
    // no selection.
    int state = KEYINPUT_EDITING;
    int selectionStart = -1;
    int selectionEnd = -1;
};

struct EditCase {
    const char* name;
    FieldSetup setup;
    std::string typed;  // queued bytes, control codes included
    FieldResult result;
};

class KeyInputFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetCharCodeType(CHARCODE_SJIS);
        // No main thread: the keyboard state is what the test puts there.
        g_windowState = WINDOWSTATE{};
        g_inputState = INPUTSTATE{};
        StartUpKeyInput();
    }
    void TearDown() override { DeleteAllKeyInputs(); }

    static int MakeField(const FieldSetup& setup) {
        const int handle = MakeKeyInput(setup.maxLength, setup.escapeCancels, setup.singleByteOnly,
                                        setup.digitsOnly, setup.doubleByteOnly);
        EXPECT_GE(handle, 0);
        SetKeyInputText(handle, setup.text.c_str());
        if (setup.cursor >= 0) SetKeyInputCursor(handle, setup.cursor);
        SetKeyInputSelection(handle, setup.selectionStart, setup.selectionEnd);
        // 0x80 marks shift held; clearing it matters because the table is shared by every case in
        // a loop and would keep an earlier case's shift.
        g_inputState.keyState[kLeftShift] = setup.shift ? 0x80 : 0;
        // Each new field becomes the active one, so of several fields the last one made takes the
        // typed characters.
        EXPECT_EQ(SetActiveKeyInput(handle), 0);
        return handle;
    }

    static void Type(const std::string& bytes) {
        for (char byte : bytes) ASSERT_EQ(QueueInputChar(byte), 0);
    }

    static FieldResult Read(int handle) {
        char text[64];
        EXPECT_EQ(GetKeyInputText(handle, text, sizeof text), 0);
        FieldResult result{text, GetKeyInputCursor(handle), CheckKeyInput(handle)};
        GetKeyInputSelection(handle, &result.selectionStart, &result.selectionEnd);
        return result;
    }
};

TEST_F(KeyInputFieldTest, TypedCharactersEditTheActiveField) {
    // Control bytes stand for the keys each case names. A selection reads anchor then cursor:
    // shift+left twice from the end of 'abcd' gives start 4 and end 2. In the digits-only trace
    // 'a-1-.5.', the letter is dropped, a minus is kept only in first place and the second point
    // is dropped, leaving '-1.5'. In a full field, 'ab' with limit 3 loses 'b' so that the
    // two-byte 漢 fits, and with limit 1 nothing fits.
    const EditCase cases[] = {
        {"typed at the end", Field(), "abc", {"abc", 3}},
        {"typed in the middle", Field().Text("ac").Cursor(1), "b", {"abc", 2}},
        {"double-byte character", Field().Text("ab").Cursor(1), "漢", {"a漢b", 3}},
        {"backspace", Field().Text("abc"), "\b", {"ab", 2}},
        {"backspace over a double-byte character", Field().Text("a漢"), "\b", {"a", 1}},
        {"backspace at the start", Field().Text("abc").Cursor(0), "\b\b", {"abc", 0}},
        {"delete", Field().Text("abc").Cursor(1), "\x10", {"ac", 1}},
        {"delete a double-byte character", Field().Text("漢a").Cursor(0), "\x10", {"a", 0}},
        {"delete at the end", Field().Text("abc"), "\x10\x10", {"abc", 3}},
        {"left over a double-byte character", Field().Text("a漢"), "\x1D", {"a漢", 1}},
        {"left at the start", Field().Text("ab").Cursor(0), "\x1D\x1D", {"ab", 0}},
        {"right at the end", Field().Text("ab"), "\x1C\x1C", {"ab", 2}},
        {"right over a double-byte character", Field().Text("漢a").Cursor(0), "\x1C", {"漢a", 2}},
        {"home", Field().Text("abc").Cursor(2), "\x1A", {"abc", 0}},
        {"end", Field().Text("abc").Cursor(1), "\x19", {"abc", 3}},
        {"shift+left selects", Field().Text("abcd").Shift(), "\x1D\x1D", {"abcd", 2, 0, 4, 2}},
        {"shift+home selects to the start",
         Field().Text("abc").Cursor(2).Shift(),
         "\x1A",
         {"abc", 0, 0, 2, 0}},
        {"a move without shift drops the selection",
         Field().Text("abcd").Cursor(3).Select(1, 3),
         "\x1C",
         {"abcd", 4}},
        {"typing replaces the selection", Field().Text("abcd").Cursor(3).Select(1, 3), "X", {"aXd", 2}},
        {"backspace removes a selection made backwards",
         Field().Text("abcd").Cursor(1).Select(3, 1),
         "\b",
         {"ad", 1}},
        {"digits only, full: the last digit makes room",
         Field().Max(3).DigitsOnly().Text("123"),
         "4",
         {"124", 3}},
        {"digits only: a minus first, one point", Field().DigitsOnly(), "a-1-.5.", {"-1.5", 4}},
        {"full: a double-byte character makes room", Field().Max(3).Text("ab"), "漢", {"a漢", 3}},
        {"a character longer than the field", Field().Max(1), "漢", {"", 0}},
        {"single-byte only", Field().SingleByteOnly(), "a漢b", {"ab", 2}},
        {"double-byte only", Field().DoubleByteOnly(), "a漢b", {"漢", 2}},
        {"return finishes", Field().Text("ab"), "c\rd", {"abc", 3, KEYINPUT_FINISHED}},
        {"escape cancels where it may",
         Field().EscapeCancels().Text("ab"),
         "\x1B",
         {"ab", 2, KEYINPUT_CANCELLED}},
        {"escape is ignored elsewhere", Field().Text("ab"), "\x1B", {"ab", 2}},
        {"tab, up, down, page keys and other control codes are no text",
         Field().Text("ab"),
         "\t\x1E\x1F\x17\x15\x01\x02",
         {"ab", 2}},
    };
    for (const EditCase& c : cases) {
        const int handle = MakeField(c.setup);
        Type(c.typed);
        EXPECT_EQ(ProcessKeyInput(), 0) << c.name;
        const FieldResult result = Read(handle);
        EXPECT_EQ(result.text, c.result.text) << c.name;
        EXPECT_EQ(result.cursor, c.result.cursor) << c.name;
        EXPECT_EQ(result.state, c.result.state) << c.name;
        EXPECT_EQ(result.selectionStart, c.result.selectionStart) << c.name;
        EXPECT_EQ(result.selectionEnd, c.result.selectionEnd) << c.name;
        // Return stops the reading, so bytes after it stay queued: 'c\rd' leaves 'd', which is why
        // a finished case expects one byte.
        EXPECT_EQ(CountQueuedChars(), c.result.state == KEYINPUT_FINISHED ? 1 : 0) << c.name;
        // Emptying the queue and deleting the field stop one case's leftover bytes and its slot
        // from reaching the next.
        g_keyInput.queue = CHARQUEUE{};
        DeleteKeyInput(handle);
    }
}

TEST_F(KeyInputFieldTest, TheClipboardCopiesCutsAndPastesOnlyPrintableText) {
    // Steps in order: \x03 copies the selection, \x18 cuts it, \x16 pastes, and shift with \x10
    // cuts again; each step works on the text the previous one left.
    const int handle = MakeField(Field().Text("abcd").Cursor(3).Select(1, 3));
    Type("\x03");
    ProcessKeyInput();
    char clip[32];
    ASSERT_EQ(ReadClipboardText(clip, sizeof clip), 0);
    EXPECT_STREQ(clip, "bc");
    EXPECT_EQ(Read(handle).text, "abcd");

    Type("\x18");
    ProcessKeyInput();
    // Cutting 'bc' from 'abcd' leaves 'ad' with the cursor where the selection began.
    EXPECT_EQ(Read(handle).text, "ad");
    EXPECT_EQ(Read(handle).cursor, 1);

    // A pasted control code is text to leave out: it must neither paste again nor end the field.
    ASSERT_EQ(WriteClipboardText("x\x16y\rz\t漢"), 0);
    Type("\x16");
    EXPECT_EQ(ProcessKeyInput(), 0);
    // From 'x\x16y\rz\t漢' only the printable bytes are inserted, at the cursor between 'a' and
    // 'd'.
    EXPECT_EQ(Read(handle).text, "axyz漢d");
    EXPECT_EQ(Read(handle).state, KEYINPUT_EDITING);
    EXPECT_EQ(CountQueuedChars(), 0);

    ASSERT_EQ(SetKeyInputSelection(handle, 0, 1), 0);
    g_inputState.keyState[kLeftShift] = 0x80;
    Type("\x10");
    ProcessKeyInput();
    // Shift with the delete byte cuts: the selected 'a' leaves the text and becomes the
    // clipboard's content.
    EXPECT_EQ(Read(handle).text, "xyz漢d");
    ASSERT_EQ(ReadClipboardText(clip, sizeof clip), 0);
    EXPECT_STREQ(clip, "a");
}

TEST_F(KeyInputFieldTest, HandlesAreCheckedAndPositionsKeptOnWholeCharacters) {
    const int handle = MakeField(Field().Text("a漢"));
    // The handle's type is the part HANDLE_TYPE_MASK keeps, shifted down by 26 bits.
    EXPECT_EQ((handle & HANDLE_TYPE_MASK) >> 26, HTYPE_KEYINPUT);
    EXPECT_EQ(SetKeyInputCursor(handle, 2), 0);
    // Byte 2 falls inside 漢, which takes bytes 1 and 2, so the cursor goes back to that
    // character's start at 1; 99 is clamped to the end, 3.
    EXPECT_EQ(GetKeyInputCursor(handle), 1);
    EXPECT_EQ(SetKeyInputCursor(handle, 99), 0);
    EXPECT_EQ(GetKeyInputCursor(handle), 3);
    EXPECT_EQ(SetKeyInputText(handle, "0123456789abcdef漢"), 0);
    // Sixteen single-byte characters fill the 16-byte limit, so 漢 is dropped whole rather than
    // split.
    EXPECT_EQ(Read(handle).text, "0123456789abcdef");
    EXPECT_EQ(MakeKeyInput(0, 0, 0, 0, 0), -1);

    EXPECT_EQ(DeleteKeyInput(handle), 0);
    EXPECT_EQ(DeleteKeyInput(handle), -1);
    EXPECT_EQ(CheckKeyInput(handle), -1);
    EXPECT_EQ(g_keyInput.activeKeyInput, -1);
    // A stale handle names no field, even once its slot is used again.
    const int again = MakeKeyInput(4, 0, 0, 0, 0);
    // A reused slot still gets a new handle, so the old handle stays invalid, and making it the
    // active one makes ProcessKeyInput fail.
    EXPECT_NE(again, handle);
    EXPECT_EQ(FindKeyInput(handle), nullptr);
    g_keyInput.activeKeyInput = handle;
    EXPECT_EQ(ProcessKeyInput(), -1);
}

TEST_F(KeyInputFieldTest, OnlyTheActiveUnfinishedFieldTakesCharacters) {
    const int first = MakeField(Field());
    const int second = MakeField(Field());
    // The second field is active: 'ab' goes into it and return finishes it.
    Type("ab\r");
    ProcessKeyInput();
    EXPECT_EQ(Read(second).text, "ab");
    EXPECT_EQ(Read(first).text, "");
    Type("c");
    ProcessKeyInput();
    EXPECT_EQ(Read(second).text, "ab");
    // A finished field takes nothing more, so 'c' waits in the queue until the first field becomes
    // active.
    EXPECT_EQ(CountQueuedChars(), 1);
    ASSERT_EQ(SetActiveKeyInput(first), 0);
    ProcessKeyInput();
    EXPECT_EQ(Read(first).text, "c");
    int handles = 0;
    for (int i = 0; i < kMaxKeyInputs; ++i) handles += MakeKeyInput(1, 0, 0, 0, 0) >= 0 ? 1 : 0;
    // The two fields above hold two slots, so only kMaxKeyInputs - 2 more fields can be made.
    EXPECT_EQ(handles, kMaxKeyInputs - 2);
}

}  // namespace
}  // namespace vorna
