// One run of the built program (the game binary, or another program of the build) as a user starts it: in a
// folder of its own holding a link to the repository's resource/ (it reads its data relative to the working
// directory), or in the folder of another run, with its output kept in that folder and its log (Log.txt) read
// from there.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/wait_until.h"

namespace vorna::test {

// Looking at the program (its files, its window through the X server) costs more than reading a flag.
inline constexpr std::uint32_t kProgramPollMs = 50;

class ProgramRun {
  public:
    ProgramRun() = default;
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    // A program still running is killed.
    ~ProgramRun();

    // Starts the program with these variables ("NAME=value") over the test's environment; false with the
    // reason in error. The program reads its data from resourceFolder (the repository's resource/ unless
    // a test made its own).
    bool Start(const std::vector<std::string>& environment, std::string* error,
               const std::string& resourceFolder = TAMBRIX_RESOURCE_DIR);
    // Starts another program of the build with these arguments, in a folder of its own as above.
    bool StartOther(const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, std::string* error);
    // Starts the program in the folder of another run, as a user starts a second copy from the same
    // place; its output goes to a file of its own, its log is that folder's.
    bool StartBeside(const ProgramRun& other, const std::vector<std::string>& environment,
                     std::string* error);
    // Whether the program has not ended yet.
    bool Running();
    // Waits up to the timeout for the end; false when the program still runs.
    bool WaitForEnd(std::uint32_t timeoutMs);
    void Signal(int number);

    // Valid once the program ended: the wait status.
    int Status() const { return status_; }
    std::string ReadLog() const;
    std::string ReadOutput() const;

  private:
    bool Launch(const std::vector<std::string>& environment, std::string* error);

    std::string program_ = TAMBRIX_PROGRAM;
    std::vector<std::string> arguments_;
    std::string folder_;
    std::string outputFile_ = "output.txt";
    pid_t process_ = -1;
    int status_ = 0;
};

}  // namespace vorna::test
