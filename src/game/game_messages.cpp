/*
 * Formats each message into a fixed buffer and passes it to the replaceable MessageSink.
 */
#include "game_messages.h"

#include <vorna.h>

#include <cstdarg>
#include <cstdio>

namespace tambrix {

namespace {

constexpr int kScreenLogLineBytes = 1024;

void ShowOnScreenLog(const char* text) {
    // Passed through %s, so a % in the text prints as is.
    PrintScreenLog("%s", text);
}

}  // namespace

GameMessageSink MessageSink = ShowOnScreenLog;

void ReportGameMessage(const char* format, ...) {
    char text[kScreenLogLineBytes] = {};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    MessageSink(text);
}

}  // namespace tambrix
