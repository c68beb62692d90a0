// The engine's log file: every notable step and every failure as a Shift-JIS line in Log.txt. A line is
// the milliseconds since the log was opened as "%d:", one TAB per indent level, then the texts of one or
// more calls up to a line feed, with CR LF line ends. The file is opened, appended to and closed for
// every text, so the log is complete on disk whenever the process stops; every piece also goes to the
// debugger output, which, when the file cannot be opened, is told so once per opened log and then carries
// the lines alone. The writer takes no lock.
#pragma once

#include <cstdint>

namespace vorna {

struct LOGFILESTATE {
    std::int32_t noTimeStamp;  // 1: no "%d:" at line starts
    std::int32_t logOff;       // 1: no file and no debugger output
    std::uint32_t startTime;   // multimedia timer at OpenLogFile
    char folder[260];          // empty: nothing is written
    std::int32_t datedName;    // 1: the file is named after the start's local date and time
    char fileName[256];
    std::int32_t indentLevel;         // never below 0
    std::int32_t midLine;             // 1 when the last text did not end with a line feed
    std::int32_t unopenableReported;  // 1 once the debugger output was told the file cannot be opened
    // 1: the file is left as it is (another running copy of the program writes it); texts go to the
    // debugger output alone.
    std::int32_t fileWithheld;
};

extern LOGFILESTATE g_logFile;

// Deletes and creates the log file anew (unless it is withheld) and restarts the time stamps and the
// indentation. Returns 0.
int OpenLogFile();
// Appends a zero-terminated text. Writes nothing while the multimedia timer is not bound. Always
// returns -1, so that failure paths can return its result.
int WriteLogText(const char* text);
// printf-style into a 1024-byte buffer, then a line feed; a longer text is cut. Returns -1.
int WriteLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
int IndentLog();
// Never goes below level 0.
int UnindentLog();

}  // namespace vorna
