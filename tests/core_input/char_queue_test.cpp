/*
 * Tests the input character queue under Shift-JIS. It is a 1024-byte ring held in g_keyInput.
 * QueueInputChar, QueueInputCharacter, QueueTypedChar, QueueEditingKey and QueueTextCharacters
 * fill it, and TakeInputChar drains it or peeks at it. A double-byte character goes in whole or
 * not at all. Typed control codes are filtered and line feed becomes return. Editing keys map to
 * control codes. SetUp resets g_keyInput so that each test starts with an empty queue.
 */
#include "core/input/char_queue.h"

#include <gtest/gtest.h>
#include <vorna.h>

#include <string>
#include <vector>

#include "core/input/key_input_state.h"
#include "core/string/char_code.h"

namespace vorna {
namespace {

class CharQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetCharCodeType(CHARCODE_SJIS);
        g_keyInput = KEYINPUTSTATE{};
    }

    // Takes one whole character per call, returning its byte count, and stops when 0 comes back.
    // The two-byte buffer fits a double-byte character.
    static std::string Drain() {
        std::string taken;
        char character[2];
        for (int size; (size = TakeInputChar(character, 1)) != 0;)
            taken.append(character, static_cast<std::size_t>(size));
        return taken;
    }

    // An ASSERT failure here returns only from this helper, and the calling test goes on.
    static void Fill(int bytes) {
        for (int i = 0; i < bytes; ++i) ASSERT_EQ(QueueInputChar('a'), 0);
    }
};

TEST_F(CharQueueTest, HoldsAtMost1024Bytes) {
    Fill(1024);
    EXPECT_EQ(CountQueuedChars(), 1024);
    EXPECT_EQ(QueueInputChar('b'), -1);
    EXPECT_EQ(Drain(), std::string(1024, 'a'));
    // The indices wrap: the ring fills again from wherever they stand.
    Fill(1024);
    EXPECT_EQ(QueueInputChar('b'), -1);
}

TEST_F(CharQueueTest, ADoubleByteCharacterGoesInWholeOrNotAtAll) {
    const char kanji[] = "漢";
    Fill(1023);
    // With one byte free, a two-byte character is refused whole and nothing is queued.
    EXPECT_EQ(QueueInputCharacter(kanji, 2), -1);
    EXPECT_EQ(CountQueuedChars(), 1023);
    // Typed, it arrives as a lead byte and a trail byte; the pair is refused as one.
    QueueTypedChar(static_cast<unsigned char>(kanji[0]));
    QueueTypedChar(static_cast<unsigned char>(kanji[1]));
    EXPECT_EQ(CountQueuedChars(), 1023);
    char taken[2];
    // Taking one byte frees a second, so the same pair now fits, filling the ring to 1024.
    TakeInputChar(taken, 1);
    QueueTypedChar(static_cast<unsigned char>(kanji[0]));
    QueueTypedChar(static_cast<unsigned char>(kanji[1]));
    EXPECT_EQ(CountQueuedChars(), 1024);
}

TEST_F(CharQueueTest, ALeadByteWaitsForItsTrailByteAndLookingConsumesNothing) {
    const char kanji[] = "字";
    ASSERT_EQ(QueueInputChar(kanji[0]), 0);
    char character[2] = {1, 1};
    // A lead byte alone is not yet a character: the call returns 0 and writes 0 to the buffer.
    EXPECT_EQ(TakeInputChar(character, 1), 0);
    EXPECT_EQ(character[0], 0);
    ASSERT_EQ(QueueInputChar(kanji[1]), 0);
    ASSERT_EQ(QueueInputChar('x'), 0);
    char looked[2];
    // A second argument of 0 only looks: it returns the same size and bytes that the next take
    // removes.
    EXPECT_EQ(TakeInputChar(looked, 0), 2);
    EXPECT_EQ(TakeInputChar(character, 1), 2);
    EXPECT_EQ(std::string(looked, 2), std::string(character, 2));
    EXPECT_EQ(std::string(character, 2), "字");
    EXPECT_EQ(TakeInputChar(looked, 0), 1);
    EXPECT_EQ(looked[0], 'x');
    EXPECT_EQ(Drain(), "x");
}

struct TypedCase {
    const char* name;
    std::vector<int> characters;  // WM_CHAR wParams in order
    std::string queued;
};

TEST_F(CharQueueTest, TypedCharactersAreQueuedAsTheWindowProcedureReceivesThem) {
    // A line feed is queued as a return. The listed editing control codes pass through unchanged
    // and other control codes are dropped. A lead byte followed by a non-trail byte is dropped,
    // while the byte after it is still handled.
    const TypedCase cases[] = {
        {"printable", {'A', ' ', '~'}, "A ~"},
        {"line feed becomes return", {0x0A}, "\r"},
        {"editing control codes",
         {0x01, 0x03, 0x08, 0x09, 0x0D, 0x10, 0x16, 0x18, 0x1B},
         "\x01\x03\x08\x09\x0D\x10\x16\x18\x1B"},
        {"other control codes", {0x02, 0x07, 0x0C, 0x1C, 0x1F}, ""},
        {"double-byte pair", {0x8A, 0xBF}, "\x8A\xBF"},
        {"half-width kana", {0xB1}, "\xB1"},
        {"lead byte without its trail byte", {0x8A, 0x0D}, "\r"},
    };
    for (const TypedCase& c : cases) {
        g_keyInput = KEYINPUTSTATE{};
        for (int character : c.characters) QueueTypedChar(static_cast<plat::WPARAM>(character));
        EXPECT_EQ(Drain(), c.queued) << c.name;
    }
}

TEST_F(CharQueueTest, EditingKeysBecomeTheirControlCodes) {
    const plat::WPARAM keys[] = {0x2E, 0x25, 0x27, 0x26, 0x28, 0x24, 0x23, 0x21, 0x22, 'A', 0x0D};
    for (plat::WPARAM key : keys) QueueEditingKey(key);
    // Eleven keys give nine codes, because 'A' and 0x0D produce nothing.
    EXPECT_EQ(Drain(), "\x10\x1D\x1C\x1E\x1F\x1A\x19\x17\x15");
    for (char code : std::string("\x10\x1D\x1C\x1E\x1F\x1A\x19\x17\x15")) EXPECT_EQ(IsControlCode(code), 1);
    // Backspace is not counted as a control code here, though typing it queues it.
    EXPECT_EQ(IsControlCode(0x08), 0);
    EXPECT_EQ(IsControlCode('a'), 0);
}

TEST_F(CharQueueTest, TextQueuesOnlyItsPrintableWholeCharacters) {
    const std::string text =
        "a\x16\r漢\x8A\r"
        "b\x7F";
    // The 0x16, both returns, the lone 0x8A and 0x7F are skipped. The return value counts bytes:
    // "a", the two-byte kanji and "b" make 4.
    EXPECT_EQ(QueueTextCharacters(text.data(), static_cast<int>(text.size())), 4);
    EXPECT_EQ(Drain(), "a漢b");
    Fill(1023);
    const std::string pair = "b字";
    // With one byte free, "b" fits and the two-byte character does not, so 1 byte is queued.
    EXPECT_EQ(QueueTextCharacters(pair.data(), static_cast<int>(pair.size())), 1);
    EXPECT_EQ(CountQueuedChars(), 1024);
}

}  // namespace
}  // namespace vorna
