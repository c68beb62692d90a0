// Shared by the tests that start the engine: a clean engine state with graphics, sound and input off, a
// lock directory of the test's own (so parallel test programs never see each other's window class), and
// helpers to inject SDL events and read the log.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <vorna.h>

#include "core/lifecycle/engine_lock.h"
#include "core/lifecycle/run_state.h"
#include "core/log/log.h"
#include "core/window/window_state.h"
#include "platform/window/window.h"

namespace vorna::testing {

inline std::string CurrentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : ".";
}

inline void ResetEngineState() {
    setenv("XDG_RUNTIME_DIR", CurrentDirectory().c_str(), 1);
    DestroyEngineLock();
    g_windowState = WINDOWSTATE{};
    g_windowState.windowMode = 1;
    g_runState = ENGINERUNSTATE{};
    g_runState.graphicsOff = 1;
    g_runState.soundOff = 1;
    g_runState.inputOff = 1;
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetEngineState(); }
    void TearDown() override { TerminateEngine(); }
};

inline void PushWindowEvent(std::uint8_t event) {
    SDL_Event sdlEvent{};
    sdlEvent.type = SDL_WINDOWEVENT;
    sdlEvent.window.event = event;
    sdlEvent.window.windowID = SDL_GetWindowID(plat::GetSdlWindow(g_windowState.mainWindow));
    SDL_PushEvent(&sdlEvent);
}

// The log as text lines in the engine's code page, time stamps removed.
inline std::vector<std::string> ReadLogLines() {
    std::ifstream file(std::string(g_logFile.folder[0] != '\0' ? g_logFile.folder : ".") + "/Log.txt",
                       std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) line.erase(0, colon + 1);
        while (!line.empty() && line.front() == '\t') line.erase(0, 1);
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

inline int FindLogLine(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
    }
    return -1;
}

}  // namespace vorna::testing
