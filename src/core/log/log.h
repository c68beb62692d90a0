// The engine's log file: every notable step and every failure as a Shift-JIS line in Log.txt.
#pragma once

#include <cstdint>

namespace vorna {

struct LOGFILESTATE {
    std::int32_t noTimeStamp;
    std::int32_t logOff;
    std::uint32_t startTime;
    char folder[260];
    std::int32_t datedName;
    char fileName[256];
    std::int32_t indentLevel;
    std::int32_t midLine;
};

extern LOGFILESTATE g_logFile;

int OpenLogFile();
// Always returns -1, so that failure paths can return its result.
int WriteLogText(const char* text);
int PutLogText(const char* text);
int WriteLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
int IndentLog();
int UnindentLog();
int CanInitScreenLog();

}  // namespace vorna
