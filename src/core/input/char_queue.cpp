/*
 * Keeps typed characters in a ring buffer in g_keyInput.queue, with separate read and write
 * indices. Every writer goes through QueueInputCharacter, which checks the free space before
 * writing any byte. A double-byte character is therefore queued whole or not at all. TakeInputChar
 * reads one character and steps back when only its lead byte has arrived. With step 0 it restores
 * the read index, so the caller can look without taking. QueueTypedChar keeps a lead byte in
 * pendingLeadByte across WM_CHAR messages until its trail byte comes.
 */
#include "core/input/char_queue.h"

#include "core/input/key_input_state.h"
#include "core/string/char_code.h"

namespace vorna {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstTrail = 0x40;
constexpr unsigned char kLastTrail = 0xFE;
constexpr char kLineFeed = 0x0A;
constexpr char kCtrlA = 0x01;

struct EDITINGKEY {
    plat::WPARAM virtualKey;
    char code;
};

// Delete, Left, Right, Up, Down, Home, End, Page Up, Page Down.
constexpr EDITINGKEY kEditingKeys[] = {
    {0x2E, CTRL_DELETE}, {0x25, CTRL_LEFT}, {0x27, CTRL_RIGHT},  {0x26, CTRL_UP},       {0x28, CTRL_DOWN},
    {0x24, CTRL_HOME},   {0x23, CTRL_END},  {0x21, CTRL_PAGEUP}, {0x22, CTRL_PAGEDOWN},
};

// The control codes a typed character may be.
constexpr char kTypedControlCodes[] = {kCtrlA,      CTRL_COPY,  CTRL_BACKSPACE, CTRL_TAB,   CTRL_RETURN,
                                       CTRL_DELETE, CTRL_PASTE, CTRL_CUT,       CTRL_ESCAPE};

// Indices run 0..kCharQueueCapacity inclusive, so the ring has one slot more than the capacity.
// Since at most kCharQueueCapacity bytes are ever stored, readIndex == writeIndex only ever means
// empty.
int Next(int index) {
    return index == kCharQueueCapacity ? 0 : index + 1;
}

int Previous(int index) {
    return index == 0 ? kCharQueueCapacity : index - 1;
}

bool IsLead(unsigned char byte) {
    return IsDoubleByteLead(byte, GetCharCodeType()) != 0;
}

bool CanFollowLead(unsigned char byte) {
    return byte >= kFirstTrail && byte <= kLastTrail && byte != kDelete;
}

bool IsPrintable(unsigned char byte) {
    return byte >= kFirstPrintable && byte != kDelete;
}

bool IsTypedControlCode(char byte) {
    for (char code : kTypedControlCodes) {
        if (code == byte) return true;
    }
    return false;
}

}  // namespace

int CountQueuedChars() {
    const CHARQUEUE& queue = g_keyInput.queue;
    // Adding kCharQueueSize before the modulo keeps the result non-negative after writeIndex has
    // wrapped below readIndex.
    return (queue.writeIndex - queue.readIndex + kCharQueueSize) % kCharQueueSize;
}

int QueueInputChar(char byte) {
    return QueueInputCharacter(&byte, 1);
}

int QueueInputCharacter(const char* bytes, int count) {
    CHARQUEUE& queue = g_keyInput.queue;
    // The whole character is checked against the free space before the first byte is written, so a
    // two-byte character is never half queued.
    if (count < 1 || count > kCharQueueCapacity - CountQueuedChars()) return -1;
    for (int i = 0; i < count; ++i) {
        queue.data[queue.writeIndex] = bytes[i];
        queue.writeIndex = Next(queue.writeIndex);
    }
    return 0;
}

int QueueTextCharacters(const char* text, int bytes) {
    int queued = 0;
    for (int i = 0; i < bytes;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A lead byte whose trail byte is missing or cannot follow a lead is skipped alone. The
        // byte after it is then examined on its own.
        if (IsLead(byte)) {
            if (i + 1 < bytes && CanFollowLead(static_cast<unsigned char>(text[i + 1]))) {
                // Stops at the first character that does not fit, so no later character is queued
                // past a dropped one.
                if (QueueInputCharacter(text + i, 2) != 0) break;
                queued += 2;
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        if (IsPrintable(byte)) {
            if (QueueInputChar(text[i]) != 0) break;
            ++queued;
        }
        ++i;
    }
    return queued;
}

int TakeInputChar(char* out, int step) {
    CHARQUEUE& queue = g_keyInput.queue;
    out[0] = out[1] = 0;
    if (queue.readIndex == queue.writeIndex) return 0;
    const char first = queue.data[queue.readIndex];
    queue.readIndex = Next(queue.readIndex);
    int size = 1;
    out[0] = first;
    // Editing-key codes are excluded before the lead-byte test, so they are always read as one
    // byte.
    if (IsControlCode(first) == 0 && IsLead(static_cast<unsigned char>(first))) {
        if (queue.readIndex == queue.writeIndex) {
            // The trail byte has not arrived yet.
            queue.readIndex = Previous(queue.readIndex);
            out[0] = 0;
            return 0;
        }
        out[1] = queue.data[queue.readIndex];
        size = 2;
        if (step == 1) queue.readIndex = Next(queue.readIndex);
    }
    // With step 0 one step back restores the read index in both cases. After a two-byte read the
    // index was moved only past the lead byte, because step 1 is what skips the trail.
    if (step == 0) queue.readIndex = Previous(queue.readIndex);
    return size;
}

int IsControlCode(char byte) {
    for (const EDITINGKEY& key : kEditingKeys) {
        if (key.code == byte) return 1;
    }
    return 0;
}

void QueueEditingKey(plat::WPARAM virtualKey) {
    for (const EDITINGKEY& key : kEditingKeys) {
        if (key.virtualKey == virtualKey) {
            QueueInputChar(key.code);
            return;
        }
    }
}

void QueueTypedChar(plat::WPARAM character) {
    KEYINPUTSTATE& state = g_keyInput;
    const auto byte = static_cast<unsigned char>(character & 0xFF);
    // A lead byte kept from an earlier WM_CHAR is paired with this byte. If this byte cannot
    // follow a lead, the lead is dropped and this byte is handled on its own below.
    if (state.pendingLeadByte != 0) {
        const char pair[2] = {static_cast<char>(state.pendingLeadByte), static_cast<char>(byte)};
        state.pendingLeadByte = 0;
        if (CanFollowLead(byte)) {
            QueueInputCharacter(pair, 2);
            return;
        }
    }
    if (IsLead(byte)) {
        state.pendingLeadByte = byte;
        return;
    }
    // A line feed is queued as CTRL_RETURN. Other bytes below kFirstPrintable are queued only when
    // they appear in kTypedControlCodes.
    const char code = byte == kLineFeed ? CTRL_RETURN : static_cast<char>(byte);
    if (byte >= kFirstPrintable || IsTypedControlCode(code)) QueueInputChar(code);
}

}  // namespace vorna
