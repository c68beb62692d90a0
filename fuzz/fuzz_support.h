// What the fuzz targets that need more than a parser share: a private working directory for the files a
// target writes (and the engine's log and locks), the engine started for the process on a hidden
// window, and a reader that takes numbers from the front of an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>
#include <vorna.h>

#include "core/lifecycle/run_state.h"
#include "core/log/log.h"

namespace vorna::fuzz {

// Enters a fresh directory under the system's temporary one, removed when the process exits. Once per
// process; later calls do nothing.
inline void EnterPrivateDirectory() {
    static std::string directory;
    if (!directory.empty()) return;
    directory = (std::filesystem::temp_directory_path() / "vorna-fuzz-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr || chdir(directory.c_str()) != 0) {
        std::perror("fuzz directory");
        std::abort();
    }
    // Locks and sockets that name themselves after the runtime directory stay private to this process.
    setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    });
}

enum class Drawing { Software, Hardware };

// Starts the engine, windowed on the offscreen video driver with sound and input off, drawing in software
// or on the OpenGL device; it ends when the process exits. Called from LLVMFuzzerInitialize, as the start
// takes longer than an input may. A target whose engine cannot start tests nothing, so that stops the
// process.
inline void StartEngine(Drawing drawing, int colorBits) {
    EnterPrivateDirectory();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    g_runState.soundOff = 1;
    g_runState.inputOff = 1;
    ChangeWindowMode(1);
    SetUseHardwareDrawing(drawing == Drawing::Hardware ? 1 : 0);
    ChangeScreenMode(640, 480, colorBits, 0);
    SetVSyncWait(0);
    if (InitializeEngine() != 0) {
        std::fprintf(stderr, "the engine did not start\n");
        std::abort();
    }
    // Millions of refused inputs would each add a line.
    g_logFile.logOff = 1;
    std::atexit([] { TerminateEngine(); });
}

// Takes little-endian numbers and byte strings from the front of an input; past its end every number
// reads 0 and every string is empty.
class InputReader {
  public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    std::int16_t Short() {
        const std::uint8_t low = Byte();
        return static_cast<std::int16_t>(low | Byte() << 8);
    }
    std::int32_t Int() {
        const auto low = static_cast<std::uint16_t>(Short());
        return static_cast<std::int32_t>(low | static_cast<std::uint32_t>(static_cast<std::uint16_t>(Short()))
                                                   << 16);
    }
    // The bytes up to the next delimiter (which is taken too), or to the end.
    std::string_view Until(char delimiter) {
        if (size_ == 0) return {};
        const auto* found = static_cast<const std::uint8_t*>(std::memchr(data_, delimiter, size_));
        const std::size_t length = found != nullptr ? static_cast<std::size_t>(found - data_) : size_;
        const std::string_view part(reinterpret_cast<const char*>(data_), length);
        const std::size_t taken = found != nullptr ? length + 1 : length;
        data_ += taken;
        size_ -= taken;
        return part;
    }
    std::string_view Rest() {
        if (size_ == 0) return {};
        const std::string_view part(reinterpret_cast<const char*>(data_), size_);
        data_ += size_;
        size_ = 0;
        return part;
    }
    bool Empty() const { return size_ == 0; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace vorna::fuzz
