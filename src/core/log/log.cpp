#include "core/log/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "core/file/full_path.h"
#include "core/file/path_chars.h"
#include "core/memory/tracked_memory.h"
#include "core/string/char_code.h"
#include "core/string/memory_functions.h"
#include "core/string/string_functions.h"
#include "core/system/local_date_time.h"
#include "core/winapi/winapi_table.h"
#include "platform/os/debug_output.h"
#include "vorna.h"

namespace vorna {

LOGFILESTATE g_logFile{};

namespace {

constexpr char kDefaultFileName[] = "Log.txt";
// Folder, one separator, file name and terminator.
constexpr std::size_t kLogPathSize = sizeof(g_logFile.folder) + sizeof(g_logFile.fileName) + 1;
// Texts shorter than this are converted in a fixed buffer: every line feed may grow by one byte.
constexpr int kShortTextLimit = 256;
constexpr std::size_t kShortWorkBufferSize = 2 * kShortTextLimit;
constexpr std::size_t kFormatBufferSize = 1024;
constexpr std::size_t kTimeStampBufferSize = 16;
// The allocator's line number for the log writer's own work blocks.
constexpr int kLogWriterLine = 0xFFFF;
constexpr mode_t kLogFileMode = 0644;
constexpr std::size_t kReasonBufferSize = 128;
// The notice's own words, without the reason and the path.
constexpr std::size_t kNoticeWordsSize = 128;
constexpr std::size_t kNoticeBufferSize = kLogPathSize + kReasonBufferSize + kNoticeWordsSize;
// The system's reason, then the file.
constexpr char kUnopenableNotice[] =
    "右記のログファイルのオープンに失敗しました( %s )、ログは標準エラー出力にのみ出力します：%s\n";

bool EndsWithSeparator(const char* text) {
    const int type = GetCharCodeType();
    const char* last = nullptr;
    for (int bytes; (bytes = CharByteCount(text, type)) != 0; text += bytes)
        last = bytes == 1 ? text : nullptr;
    return last != nullptr && IsPathSeparator(*last);
}

// The folder, a separator unless it ends with one, and the file name.
void BuildEngineLogPath(char* enginePath) {
    const char* separator = EndsWithSeparator(g_logFile.folder) ? "" : "/";
    FormatString(enginePath, kLogPathSize, "%s%s%s", g_logFile.folder, separator, g_logFile.fileName);
}

// The log path in the host's form.
bool BuildLogPath(char* path) {
    char enginePath[kLogPathSize];
    BuildEngineLogPath(enginePath);
    return ToHostPath(enginePath, path, kLogPathSize);
}

// Opens the log file for appending; -1 with errno set when it cannot be opened.
int OpenForAppend(const char* enginePath) {
    char path[kLogPathSize];
    if (!ToHostPath(enginePath, path, sizeof(path))) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kLogFileMode);
}

// Said once per opened log, on the debugger output, which then carries the lines alone.
void ReportUnopenableLog(const char* enginePath, int error) {
    if (g_logFile.unopenableReported != 0) return;
    g_logFile.unopenableReported = 1;
    char reason[kReasonBufferSize];
    char notice[kNoticeBufferSize];
    FormatString(notice, sizeof(notice), kUnopenableNotice, strerror_r(error, reason, sizeof(reason)),
                 enginePath);
    plat::WriteDebugOutput(notice);
}

// Bare line feeds become CR LF; at the first line feed that already follows a CR the rest is copied as
// it stands. out holds twice the text's length plus one byte.
void ConvertLineEnds(const char* text, char* out) {
    const char* cursor = text;
    for (const char* lineFeed; (lineFeed = FindCharInString(cursor, '\n')) != nullptr;
         cursor = lineFeed + 1) {
        if (lineFeed != text && lineFeed[-1] == '\r') break;
        const std::size_t run = static_cast<std::size_t>(lineFeed - cursor);
        CopyMemoryBytes(out, cursor, run);
        out += run;
        *out++ = '\r';
        *out++ = '\n';
    }
    CopyString(out, cursor);
}

void WritePiece(int file, const char* piece) {
    if (file < 0) return;
    for (std::size_t left = static_cast<std::size_t>(GetStringLength(piece)); left > 0;) {
        const ssize_t written = ::write(file, piece, left);
        if (written <= 0) break;
        piece += written;
        left -= static_cast<std::size_t>(written);
    }
}

// The log and the debugger output always receive the same pieces; without a file, the debugger output
// alone.
void EmitPiece(int file, const char* piece) {
    WritePiece(file, piece);
    plat::WriteDebugOutput(piece);
}

void AppendToLogFile(const char* text, std::uint32_t now) {
    char enginePath[kLogPathSize];
    BuildEngineLogPath(enginePath);
    const int file = g_logFile.fileWithheld != 0 ? -1 : OpenForAppend(enginePath);
    if (file < 0 && g_logFile.fileWithheld == 0) ReportUnopenableLog(enginePath, errno);
    if (g_logFile.midLine == 0) {
        if (g_logFile.noTimeStamp == 0) {
            char stamp[kTimeStampBufferSize];
            FormatString(stamp, sizeof(stamp), "%d:", static_cast<int>(now - g_logFile.startTime));
            EmitPiece(file, stamp);
        }
        for (int level = 0; level < g_logFile.indentLevel; ++level) EmitPiece(file, "\t");
    }
    EmitPiece(file, text);
    const int length = GetStringLength(text);
    if (length > 0) g_logFile.midLine = text[length - 1] == '\n' ? 0 : 1;
    if (file >= 0) ::close(file);
}

void CreateEmptyLogFile() {
    char path[kLogPathSize];
    if (g_logFile.folder[0] == '\0' || !BuildLogPath(path)) return;
    ::unlink(path);
    const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kLogFileMode);
    if (file >= 0) ::close(file);
}

}  // namespace

int OpenLogFile() {
    if (g_logFile.logOff != 0) return 0;
    if (g_logFile.datedName != 0) {
        LOCALDATETIME now{};
        GetLocalDateTime(&now);
        FormatString(g_logFile.fileName, sizeof(g_logFile.fileName), "Log%d_%d_%d_%d_%d_%d.txt", now.year,
                     now.month, now.day, now.hour, now.minute, now.second);
    } else {
        CopyString(g_logFile.fileName, kDefaultFileName);
    }
    if (g_logFile.fileWithheld == 0) CreateEmptyLogFile();
    g_logFile.indentLevel = 0;
    g_logFile.midLine = 0;
    g_logFile.unopenableReported = 0;
    g_logFile.startTime = g_winApi.timeGetTime != nullptr ? g_winApi.timeGetTime() : 0;
    return 0;
}

int WriteLogText(const char* text) {
    if (g_winApi.timeGetTime == nullptr || text == nullptr) return -1;
    const std::uint32_t now = g_winApi.timeGetTime();
    const int length = GetStringLength(text);
    char shortBuffer[kShortWorkBufferSize];
    char* block = nullptr;
    if (length >= kShortTextLimit) {
        block = static_cast<char*>(
            AllocTrackedMemory(2 * static_cast<std::size_t>(length) + 1, "", kLogWriterLine));
    }
    // Without a work block the text is written as it stands rather than lost.
    const char* converted = text;
    if (length < kShortTextLimit || block != nullptr) {
        char* work = block != nullptr ? block : shortBuffer;
        ConvertLineEnds(text, work);
        converted = work;
    }
    if (g_logFile.logOff == 0 && g_logFile.folder[0] != '\0') AppendToLogFile(converted, now);
    if (block != nullptr) FreeTrackedMemory(block);
    return -1;
}

int WriteLogFormat(const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    // One byte stays free for the line end.
    const int length = FormatStringV(buffer, sizeof(buffer) - 1, format, arguments);
    va_end(arguments);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    return WriteLogText(buffer);
}

int IndentLog() {
    ++g_logFile.indentLevel;
    return 0;
}

int UnindentLog() {
    if (g_logFile.indentLevel > 0) --g_logFile.indentLevel;
    return 0;
}

}  // namespace vorna

int PutLogText(const char* text) {
    return vorna::WriteLogText(text);
}
