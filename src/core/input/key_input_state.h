// The key-input module's global record: the queue of typed characters, the input method's composition
// and candidate state, the key-input fields and their display settings.
#pragma once

#include <cstdint>

#include "platform/input/input_method.h"

namespace vorna {

// The ring holds one byte less than its size, so that full and empty differ.
inline constexpr int kCharQueueSize = 1025;
inline constexpr int kCharQueueCapacity = kCharQueueSize - 1;
inline constexpr int kCompositionBytes = 1024;
inline constexpr int kClauseBytes = 4096;
inline constexpr int kAttributeBytes = 1024;
inline constexpr int kMaxKeyInputs = 256;
inline constexpr int kKeyInputColorCount = 15;
inline constexpr std::int32_t kCursorBlinkPeriodMs = 500;

struct CHARQUEUE {
    char data[kCharQueueSize];
    std::int32_t writeIndex;
    std::int32_t readIndex;
};

struct INPUTFIELD {
    std::int32_t inUse;
    std::int32_t check;
    std::int32_t finished;
    std::int32_t cancelled;
    std::int32_t length;          // bytes
    std::int32_t maxLength;       // bytes
    std::int32_t selectionStart;  // -1 without a selection
    std::int32_t selectionEnd;
    std::int32_t keptPosition;  // never beyond the length
    std::int32_t cursor;        // byte offset
    char* text;                 // maxLength + 1 bytes, tracked
    std::int32_t escapeCancels;
    std::int32_t singleByteOnly;
    std::int32_t digitsOnly;
    std::int32_t doubleByteOnly;
};

struct KEYINPUTRGB {
    std::uint8_t red, green, blue;
};

struct KEYINPUTDISPLAY {
    // The colours of text, selection, cursor and composition in the order the drawing uses them, as
    // screen colours (MakeScreenColor of the defaults).
    std::uint32_t colors[kKeyInputColorCount];
    std::int32_t blinkTime;  // millisecond clock at the last restart
    std::int32_t blinkPeriod;
    std::int32_t cursorVisible;
};

struct KEYINPUTSTATE {
    CHARQUEUE queue;
    char composition[kCompositionBytes];  // terminated
    std::int32_t compositionCursor;       // characters
    std::uint32_t clauses[kClauseBytes / sizeof(std::uint32_t)];
    std::int32_t clauseCount;
    std::uint8_t attributes[kAttributeBytes];
    std::int32_t attributeLength;
    std::int32_t composing;
    plat::CandidateList* candidates;  // tracked block
    std::int32_t candidateBytes;
    std::int32_t imeEnabled;
    std::int32_t imeOpen;
    std::int32_t imeRestartStep;  // 0 none, else the next step of the restart (1..4)
    // Composition limits; 0 is off. Nothing in this program sets them.
    std::int32_t limitCompositionToRoom;
    std::int32_t maxCompositionBytes;
    std::int32_t activeKeyInput;  // -1 none
    std::int32_t secondKeyInput;  // -1
    KEYINPUTDISPLAY display;
    std::int32_t imeMessageSeen;
    INPUTFIELD fields[kMaxKeyInputs];
    char* workBlock;  // the last pasted text, tracked
    std::int32_t fieldCheckCounter;
    std::uint8_t pendingLeadByte;  // a typed lead byte waiting for its trail byte; 0 none
    std::int32_t handlingOpenStatus;
};

extern KEYINPUTSTATE g_keyInput;

// Clears the state and sets the display defaults. Returns 0.
int StartUpKeyInput();
// Blink time := now, cursor visible. Returns 0.
int ResetCursorBlink();

}  // namespace vorna
