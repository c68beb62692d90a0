/*
 * Gives the plain set its stream values. OpenPlainFile opens a WINFILE and parks it in a tagged
 * slot table. Every other stream call looks the value up there and forwards it to the matching
 * WINFILE function, so a stale or foreign value finds nothing. The directory operations go
 * straight to the host's current directory, with separators converted to the host's form on the
 * way in.
 */
#include "core/file/plain_file_system.h"

#include "core/file/full_path.h"
#include "core/file/stream_slots.h"
#include "core/file/win_file.h"
#include "platform/os/file_directory.h"

namespace vorna {

namespace {

// Each open file holds one slot until ClosePlainFile. Once all 32768 slots are in use,
// OpenPlainFile returns 0.
constexpr std::size_t kMaxPlainFiles = 32768;
// Top-bits tag of this table's values: index 5 is handed out as 0xE0000005.
constexpr std::uintptr_t kPlainFileTag = 0xE0000000u;

// constinit makes the table constant-initialized, so it does not depend on the order of dynamic
// initialization.
constinit SlotTable<WINFILE, kMaxPlainFiles> g_plainFiles(kPlainFileTag);

WINFILE* FindPlainFile(STREAMVALUE stream) {
    return g_plainFiles.Find(stream);
}

}  // namespace

STREAMVALUE OpenPlainFile(const char* path, int readAhead, int reserved, int async) {
    WINFILE* file = OpenWinFile(path, readAhead, reserved, async);
    if (file == nullptr) return 0;
    const STREAMVALUE value = g_plainFiles.Insert(file);
    // Without this, a full table would leave the WINFILE open with no value to close it by.
    if (value == 0) CloseWinFile(file);
    return value;
}

int ClosePlainFile(STREAMVALUE stream) {
    // The slot is emptied before the file is closed, so a second close of the same value finds
    // nothing and returns -1.
    WINFILE* file = g_plainFiles.Remove(stream);
    return file == nullptr ? -1 : CloseWinFile(file);
}

std::int32_t TellPlainFile(STREAMVALUE stream) {
    WINFILE* file = FindPlainFile(stream);
    return file == nullptr ? -1 : TellWinFile(file);
}

int SeekPlainFile(STREAMVALUE stream, std::int32_t offset, int origin) {
    WINFILE* file = FindPlainFile(stream);
    return file == nullptr ? -1 : SeekWinFile(file, offset, origin);
}

std::size_t ReadPlainFile(void* buffer, std::size_t elementSize, std::size_t count, STREAMVALUE stream) {
    WINFILE* file = FindPlainFile(stream);
    return file == nullptr ? 0 : ReadWinFile(buffer, elementSize, count, file);
}

int IsPlainFileAtEnd(STREAMVALUE stream) {
    WINFILE* file = FindPlainFile(stream);
    return file == nullptr ? -1 : IsWinFileAtEnd(file);
}

int IsPlainFileIdle(STREAMVALUE stream) {
    WINFILE* file = FindPlainFile(stream);
    // An unknown value reports idle, so a caller waiting for idle stops waiting.
    return file == nullptr ? 1 : IsWinFileIdle(file);
}

int SetDirForPlainFiles(const char* path) {
    char hostPath[kHostPathBytes];
    // A path longer than kHostPathBytes in host form fails the same way a refused directory change
    // does.
    if (path == nullptr || !ToHostPath(path, hostPath, sizeof hostPath)) return -1;
    return plat::SetCurrentDirectoryPath(hostPath) ? 0 : -1;
}

int GetDirForPlainFiles(char* buffer) {
    return plat::GetCurrentDirectoryPath(buffer, kMaxPath) ? 0 : -1;
}

}  // namespace vorna
