// The engine's log for tests: written into the test program's own directory and read back whole.
#pragma once

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/log/log.h"
#include "core/winapi/winapi_table.h"

namespace vorna::test {

// Binds the multimedia timer the log writer needs and starts a fresh Log.txt in the current directory.
inline void OpenTestLog() {
    BindOptionalApis();
    if (getcwd(g_logFile.folder, sizeof(g_logFile.folder)) == nullptr) g_logFile.folder[0] = '\0';
    OpenLogFile();
}

inline std::string ReadTestLog() {
    std::ifstream file("Log.txt", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline int CountInLog(const std::string& log, const std::string& text) {
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

}  // namespace vorna::test
