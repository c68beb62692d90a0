// The allocator's log output: block lines, the leak report, and the report of a damaged block.
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "core/log/log.h"
#include "core/memory/tracked_memory.h"
#include "core/memory/tracked_memory_guards.h"
#include "core/memory/tracked_memory_lock.h"
#include "core/string/string_functions.h"

namespace vorna {

namespace {

constexpr std::size_t kBlockLineSize = 256;
constexpr int kShownDataBytes = 16;
constexpr double kBytesPerKilobyte = 1024.0;
// Room for the guard bytes as "xx" with their separators.
constexpr std::size_t kHexLineSize = kTrackedGuardBytes * 4 + 16;

// One block line from a copy of the header fields; data may be null.
void WriteBlockLine(const TRACKEDBLOCK& fields, const void* dataAddress, const unsigned char* data) {
    char line[kBlockLineSize];
    FormatString(line, sizeof(line),
                 "\tsize:%10d(%10.3fkb)  file:%-26.*s  line:%-5d  ID:%-5d  addr:%016" PRIxPTR, fields.size,
                 static_cast<std::uint32_t>(fields.size) / kBytesPerKilobyte,
                 static_cast<int>(kTrackedNameBytes), fields.name, fields.line, fields.id,
                 reinterpret_cast<std::uintptr_t>(dataAddress));
    std::size_t used = static_cast<std::size_t>(GetStringLength(line));
    if (data == nullptr) {
        FormatString(line + used, sizeof(line) - used, "\n");
        WriteLogText(line);
        return;
    }
    const int shown = fields.size < kShownDataBytes ? (fields.size > 0 ? fields.size : 0) : kShownDataBytes;
    char characters[kShownDataBytes + 1];
    for (int i = 0; i < shown; ++i)
        characters[i] = (data[i] >= 0x20 && data[i] <= 0x7F) ? static_cast<char>(data[i]) : '.';
    characters[shown] = '\0';
    char hex[kShownDataBytes * 3 + 1] = "";
    for (int i = 0; i < shown; ++i) FormatString(hex + i * 3, sizeof(hex) - i * 3, "%02x ", data[i]);
    // The blank after the last byte gives way to the closing bracket.
    if (shown > 0) hex[shown * 3 - 1] = '\0';
    FormatString(line + used, sizeof(line) - used, "  data:<%s> [%s]\n", characters, hex);
    WriteLogText(line);
}

TRACKEDBLOCK FieldsOf(const void* bytes) {
    TRACKEDBLOCK fields{};
    std::memcpy(&fields, bytes, kTrackedGuardBytes);
    return fields;
}

// Groups of four bytes two blanks apart, a four-blank gap after every sixteen.
void WriteHexLine(const char* label, const unsigned char* bytes) {
    char hex[kHexLineSize];
    std::size_t used = 0;
    for (std::size_t i = 0; i < kTrackedGuardBytes; ++i) {
        const char* separator = i == 0 ? "" : (i % 16 == 0 ? "    " : (i % 4 == 0 ? "  " : " "));
        FormatString(hex + used, sizeof(hex) - used, "%s%02x", separator, bytes[i]);
        used = static_cast<std::size_t>(GetStringLength(hex));
    }
    WriteLogFormat("%s%s", label, hex);
}

// The tail guard of a damaged block, when the header and its copy agree on a size; null otherwise, since
// a damaged size must not send the report to read outside the block.
const unsigned char* LocateTailGuard(const TRACKEDBLOCK* block) {
    const bool sizeTrusted = FieldsOf(block->headGuard).size == block->size && block->size >= 0;
    return sizeTrusted ? TrackedTailGuard(block, block->size) : nullptr;
}

[[noreturn]] void StopOnDamagedBlock(const TRACKEDBLOCK* block) {
    const auto* header = reinterpret_cast<const unsigned char*>(block);
    const unsigned char* tailGuard = LocateTailGuard(block);
    WriteLogText("以下のメモリ確保情報が破損しました、強制終了します\n");
    WriteHexLine("HEAD  BASE:", header);
    WriteHexLine("HEAD TEMP1:", block->headGuard);
    if (tailGuard != nullptr) {
        WriteHexLine("HEAD TEMP2:", tailGuard);
    } else {
        WriteLogText("HEAD TEMP2:サイズの記録が食い違っているため末尾の確認情報を読めません\n");
    }
    WriteBlockLine(FieldsOf(header), block + 1,
                   tailGuard != nullptr ? reinterpret_cast<const unsigned char*>(block + 1) : nullptr);
    WriteBlockLine(FieldsOf(block->headGuard), block->headGuard + sizeof(TRACKEDBLOCK), nullptr);
    if (tailGuard != nullptr) WriteBlockLine(FieldsOf(tailGuard), tailGuard + sizeof(TRACKEDBLOCK), nullptr);
    std::_Exit(kDamagedBlockExitCode);
}

template <typename Visit>
void ForEachLiveBlock(Visit visit) {
    const TRACKEDBLOCK* sentinel = GetTrackedSentinel();
    for (const TRACKEDBLOCK* block = g_trackedMemory.head; block != nullptr && block != sentinel;
         block = block->next) {
        visit(block);
    }
}

}  // namespace

int LogTrackedBlock(const TRACKEDBLOCK* block, int withData) {
    WriteBlockLine(*block, block + 1,
                   withData != 0 ? reinterpret_cast<const unsigned char*>(block + 1) : nullptr);
    return 0;
}

int CheckTrackedBlock(const TRACKEDBLOCK* block) {
    if (TrackedBlockIntact(block)) return 0;
    StopOnDamagedBlock(block);
}

int CheckAllTrackedBlocks() {
    TrackedMemoryLockScope lock;
    ForEachLiveBlock([](const TRACKEDBLOCK* block) { CheckTrackedBlock(block); });
    return 0;
}

int DumpTrackedMemory() {
    TrackedMemoryLockScope lock;
    WriteLogText("\n");
    WriteLogText("Alloc memory dump\n");
    ForEachLiveBlock([](const TRACKEDBLOCK* block) { LogTrackedBlock(block, 1); });
    LogTrackedMemoryTotal();
    WriteLogText("\n");
    return 0;
}

int LogTrackedMemoryTotal() {
    WriteLogFormat("\tTotal size:%d(%.3fkb)  Alloc num:%d", static_cast<int>(g_trackedMemory.totalSize),
                   g_trackedMemory.totalSize / kBytesPerKilobyte, g_trackedMemory.liveCount);
    return 0;
}

}  // namespace vorna
