#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kiln::test {

// A program of the build started as a child process, its stdout and stderr together in a file,
// for tests that run the real binaries side by side (a server, then the shell against it).
//
//   ChildProcess server({kGameServer, "--port-file", file});
//   server.WaitForOutput("listening on");
//   server.Signal(SIGKILL);
//   int code = server.Wait();  // exit code, or 128 + signal
//
// The destructor kills a child that still runs (SIGKILL) and reaps it.
class ChildProcess {
public:
    // Throws std::runtime_error when the program cannot be started. `outputFile` empty: a
    // file in a temporary folder of the object's own.
    explicit ChildProcess(std::vector<std::string> args, std::filesystem::path outputFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Running();
    void Signal(int signal) const;
    // Waits for the end (real time, at most `limit`, then SIGKILL); the exit code, or 128 + N
    // when signal N ended it.
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Everything the program wrote so far.
    std::string Output() const;
    // Waits (real time, at most `limit`) until the output holds `part`, or the program ended.
    bool WaitForOutput(const std::string& part,
                       std::chrono::milliseconds limit = std::chrono::seconds(30));

    // Runs a program to its end: (exit code as Wait gives it, output).
    static std::pair<int, std::string> Run(
        std::vector<std::string> args, std::chrono::milliseconds limit = std::chrono::seconds(120));

private:
    std::filesystem::path m_ownDir;
    std::filesystem::path m_output;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_reaped = false;
};

}  // namespace kiln::test
