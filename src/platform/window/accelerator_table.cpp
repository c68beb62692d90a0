/*
 * Keeps accelerator tables behind handles that a process-wide LiveObjects set owns, so a handle is
 * only read after the set confirms it is still registered. CreateAcceleratorTable copies the
 * caller's entries and hands the table to the set, and DestroyAcceleratorTable takes it out again.
 * TranslateAccelerator builds the held modifiers from a key-down message's flags and, under the
 * set's lock, finds the first entry with that exact key and modifier set. On a match it drops the
 * text the press typed and sends the command to the window.
 */
#include "platform/window/accelerator_table.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/os/thread.h"
#include "platform/window/key_modifiers.h"
#include "platform/window/live_objects.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_system.h"

namespace plat {

class AcceleratorTable {
  public:
    // Kept in the caller's order and searched front to back, so the earliest matching entry
    // decides the command.
    std::vector<Accelerator> entries;
};

namespace {

// The high word of an accelerator's WM_COMMAND, which a menu's command carries as 0.
constexpr std::uint32_t kFromAccelerator = 1;

// A function-local static, built on the first call from whichever function reaches it first.
LiveObjects<AcceleratorTable>& Tables() {
    static LiveObjects<AcceleratorTable> tables;
    return tables;
}

// The modifiers held at the time of the key, as the key message records them.
std::uint32_t ModifiersOf(LPARAM keyFlags) {
    // Shift and Control held give 0x01 | 0x02 = 0x03; left and right keys are not told apart.
    std::uint32_t modifiers = 0;
    if ((keyFlags & kKeyShiftDownBit) != 0) modifiers |= ACCEL_SHIFT;
    if ((keyFlags & kKeyControlDownBit) != 0) modifiers |= ACCEL_CONTROL;
    if ((keyFlags & kKeyAltDownBit) != 0) modifiers |= ACCEL_ALT;
    return modifiers;
}

// Modifiers must match exactly: Ctrl+Shift+S does not find an entry made for Ctrl+S.
std::optional<std::uint16_t> CommandOf(AcceleratorHandle table, WPARAM virtualKey, std::uint32_t modifiers) {
    LiveObjects<AcceleratorTable>& tables = Tables();
    // The lock stays held from the membership check through the search of the entries.
    const auto lock = tables.Lock();
    if (!tables.Has(table)) return std::nullopt;
    const std::vector<Accelerator>& entries = table->entries;
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const Accelerator& candidate) {
        return candidate.virtualKey == virtualKey && candidate.modifiers == modifiers;
    });
    // No command, so the caller treats the message as an ordinary key.
    if (entry == entries.end()) return std::nullopt;
    return entry->commandId;
}

}  // namespace

AcceleratorHandle CreateAcceleratorTable(const Accelerator* entries, int count) {
    // An empty table is never made; a null pointer or a count of zero or less gives a null handle.
    if (entries == nullptr || count <= 0) return nullptr;
    auto table = std::make_unique<AcceleratorTable>();
    // The entries are copied, so the caller's array may go away once this returns.
    table->entries.assign(entries, entries + count);
    return Tables().Add(std::move(table));
}

bool DestroyAcceleratorTable(AcceleratorHandle table) {
    return Tables().Remove(table);
}

bool TranslateAccelerator(WindowHandle window, AcceleratorHandle table, const Message& message) {
    // Key-ups and character messages pass untouched, so the release of an accelerator key still
    // reaches the window.
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    const std::optional<std::uint16_t> command =
        CommandOf(table, message.wParam, ModifiersOf(message.lParam));
    // On a match for a window that is gone, nothing is dropped and false is returned.
    if (!command || !IsWindow(window)) return false;
    // The press became the command, so what it typed is no longer typed.
    detail::DropTextOfKeyPress(CurrentThreadId(), message.keyPress);
    // Command 40001 (0x9C41) with kFromAccelerator in the high word gives wParam 0x00019C41.
    SendMessage(window, WM_COMMAND, static_cast<WPARAM>(MakeLong(*command, kFromAccelerator)), 0);
    return true;
}

}  // namespace plat
