/*
 * Starts the program under test as a child process in a folder of its own, where "resource" links
 * to the data folder and its output and log file are written, and follows it to its end. Start
 * makes the folder and Launch forks; StartOther sets the program and arguments first, and
 * StartBeside reuses another run's folder with an output file numbered apart. Running reaps the
 * child without blocking and keeps its status, so WaitForEnd, Signal and the destructor act only
 * on a child still alive.
 */
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace vorna::test {

namespace {

constexpr const char* kLogFile = "Log.txt";

std::string NameOf(const std::string& variable) {
    return variable.substr(0, variable.find('='));
}

// The test's environment with the given variables put over it.
std::vector<std::string> MergeEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        bool replaced = false;
        // Names compare up to the first '=', so an override "DISPLAY=:1" drops the test's own
        // "DISPLAY=:0".
        for (const std::string& override : overrides) replaced |= NameOf(override) == NameOf(variable);
        if (!replaced) merged.push_back(variable);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

std::string NewRunFolder(const std::string& resourceFolder) {
    // Counts the runs of this test process, so successive runs get the folders run-1, run-2 and so
    // on.
    static int runs = 0;
    const std::filesystem::path folder = std::filesystem::absolute("run-" + std::to_string(++runs));
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(std::filesystem::absolute(resourceFolder), folder / "resource");
    return folder.string();
}

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void BecomeProgram(const char* folder, const char* outputFile, char* const* arguments,
                                char* const* environment) {
    // Exit code 126 marks a failed chdir or open and 127 a failed execve, both seen in the run's
    // status.
    if (chdir(folder) != 0) _exit(126);
    const int output = open(outputFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0) _exit(126);
    // Output and errors share one file, which ReadOutput reads.
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    // A user's shell starts the program with the signals at their defaults and none blocked.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    // Clears any mask inherited from the test process, which would otherwise keep SIGTERM or
    // SIGINT from arriving.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(arguments[0], arguments, environment);
    _exit(127);
}

}  // namespace

ProgramRun::~ProgramRun() {
    // Running reaps a child that has already ended, so only a live one is killed and then waited
    // for.
    if (!Running()) return;
    kill(process_, SIGKILL);
    waitpid(process_, nullptr, 0);
}

bool ProgramRun::Start(const std::vector<std::string>& environment, std::string* error,
                       const std::string& resourceFolder) {
    folder_ = NewRunFolder(resourceFolder);
    return Launch(environment, error);
}

bool ProgramRun::StartOther(const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, std::string* error) {
    program_ = program;
    arguments_ = arguments;
    return Start(environment, error);
}

bool ProgramRun::StartBeside(const ProgramRun& other, const std::vector<std::string>& environment,
                             std::string* error) {
    static int copies = 0;
    folder_ = other.folder_;
    outputFile_ = "output-copy-" + std::to_string(++copies) + ".txt";
    return Launch(environment, error);
}

bool ProgramRun::Launch(const std::vector<std::string>& environment, std::string* error) {
    std::vector<std::string> merged = MergeEnvironment(environment);
    std::vector<char*> pointers;
    // The pointers point into merged and arguments_, which stay alive through the fork; the child
    // uses them before this call returns.
    for (std::string& variable : merged) pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    std::vector<char*> command{program_.data()};
    for (std::string& argument : arguments_) command.push_back(argument.data());
    command.push_back(nullptr);
    process_ = fork();
    // BecomeProgram never returns, so only the parent reaches the lines below.
    if (process_ == 0) BecomeProgram(folder_.c_str(), outputFile_.c_str(), command.data(), pointers.data());
    if (process_ < 0) {
        *error = "fork failed";
        return false;
    }
    return true;
}

bool ProgramRun::Running() {
    // process_ is -1 before a start and after the end was reaped.
    if (process_ <= 0) return false;
    const pid_t ended = waitpid(process_, &status_, WNOHANG);
    // waitpid returns 0 while the child runs; -1 also counts as running here.
    if (ended != process_) return true;
    process_ = -1;
    return false;
}

bool ProgramRun::WaitForEnd(std::uint32_t timeoutMs) {
    return WaitUntil([this] { return !Running(); }, timeoutMs, kProgramPollMs);
}

void ProgramRun::Signal(int number) {
    if (process_ > 0) kill(process_, number);
}

// Read afresh on each call, so the polling loops see lines as the program writes them.
std::string ProgramRun::ReadLog() const {
    return ReadWhole(folder_ + "/" + kLogFile);
}

std::string ProgramRun::ReadOutput() const {
    return ReadWhole(folder_ + "/" + outputFile_);
}

}  // namespace vorna::test
