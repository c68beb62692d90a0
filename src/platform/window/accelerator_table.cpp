#include "platform/window/accelerator_table.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/os/thread.h"
#include "platform/window/key_modifiers.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_system.h"

namespace plat {

class AcceleratorTable {
  public:
    std::vector<Accelerator> entries;
};

namespace {

// The high word of an accelerator's WM_COMMAND, which a menu's command carries as 0.
constexpr std::uint32_t kFromAccelerator = 1;

// Handles are checked against the live tables, so a stale or made-up one fails instead of being used.
struct AcceleratorTables {
    std::mutex mutex;
    std::unordered_map<AcceleratorHandle, std::unique_ptr<AcceleratorTable>> tables;
};

AcceleratorTables& Tables() {
    static AcceleratorTables tables;
    return tables;
}

// The modifiers held at the time of the key, as the key message records them.
std::uint32_t ModifiersOf(LPARAM keyFlags) {
    std::uint32_t modifiers = 0;
    if ((keyFlags & kKeyShiftDownBit) != 0) modifiers |= ACCEL_SHIFT;
    if ((keyFlags & kKeyControlDownBit) != 0) modifiers |= ACCEL_CONTROL;
    if ((keyFlags & kKeyAltDownBit) != 0) modifiers |= ACCEL_ALT;
    return modifiers;
}

std::optional<std::uint16_t> CommandOf(AcceleratorHandle table, WPARAM virtualKey, std::uint32_t modifiers) {
    AcceleratorTables& tables = Tables();
    std::lock_guard lock(tables.mutex);
    auto found = tables.tables.find(table);
    if (found == tables.tables.end()) return std::nullopt;
    const std::vector<Accelerator>& entries = found->second->entries;
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const Accelerator& candidate) {
        return candidate.virtualKey == virtualKey && candidate.modifiers == modifiers;
    });
    if (entry == entries.end()) return std::nullopt;
    return entry->commandId;
}

}  // namespace

AcceleratorHandle CreateAcceleratorTable(const Accelerator* entries, int count) {
    if (entries == nullptr || count <= 0) return nullptr;
    auto table = std::make_unique<AcceleratorTable>();
    table->entries.assign(entries, entries + count);
    const AcceleratorHandle handle = table.get();
    AcceleratorTables& tables = Tables();
    std::lock_guard lock(tables.mutex);
    tables.tables.emplace(handle, std::move(table));
    return handle;
}

bool DestroyAcceleratorTable(AcceleratorHandle table) {
    AcceleratorTables& tables = Tables();
    std::lock_guard lock(tables.mutex);
    return tables.tables.erase(table) != 0;
}

bool TranslateAccelerator(WindowHandle window, AcceleratorHandle table, const Message& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    const std::optional<std::uint16_t> command =
        CommandOf(table, message.wParam, ModifiersOf(message.lParam));
    if (!command || !IsWindow(window)) return false;
    // The press became the command, so what it typed is no longer typed.
    detail::DropTextOfKeyPress(CurrentThreadId(), message.keyPress);
    SendMessage(window, WM_COMMAND, static_cast<WPARAM>(MakeLong(*command, kFromAccelerator)), 0);
    return true;
}

}  // namespace plat
