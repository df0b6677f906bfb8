/*
 * Spawns a program with its output sent to a file, then polls that file and the process state to
 * answer waits. Running() reaps a child that has ended by itself, and the status it stores in
 * m_status is what Wait() later decodes. Once m_reaped is set, the pid is no longer used.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kiln::test {

ChildProcess::ChildProcess(std::vector<std::string> args, std::filesystem::path outputFile) {
    if (args.empty()) throw std::runtime_error("ChildProcess: no program");
    if (outputFile.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiln-child-XXXXXX");
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error(std::string("ChildProcess: mkdtemp: ") + std::strerror(errno));
        m_ownDir = pattern;
        outputFile = m_ownDir / "output.txt";
    }
    m_output = outputFile;
    // The pointers lead into the strings of args, which must stay unchanged until posix_spawn
    // returns.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // Stderr duplicates the descriptor opened for stdout, so both share one open file and their
    // writes land in order of arrival.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // argv[0] is used as a path with no PATH search, and a failure comes back as the return value,
    // not in errno.
    const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        m_pid = -1;
        throw std::runtime_error("ChildProcess: cannot start " + args[0] + ": " +
                                 std::strerror(error));
    }
}

ChildProcess::~ChildProcess() {
    if (Running()) {
        Signal(SIGKILL);
        Wait();
    }
    if (!m_ownDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_ownDir, ec);
    }
}

bool ChildProcess::Running() {
    if (m_pid <= 0 || m_reaped) return false;
    if (::waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_reaped = true;
    return !m_reaped;
}

void ChildProcess::Signal(int signal) const {
    // A reaped pid may already belong to another process, so no signal goes to it.
    if (m_pid > 0 && !m_reaped) ::kill(m_pid, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(m_pid, SIGKILL);
            while (::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
            }
            m_reaped = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m_pid <= 0) return -1;
    if (WIFEXITED(m_status)) return WEXITSTATUS(m_status);
    // A child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(m_status)) return 128 + WTERMSIG(m_status);
    return -1;
}

std::string ChildProcess::Output() const {
    std::ifstream in(m_output, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ChildProcess::WaitForOutput(const std::string& part, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (Output().find(part) != std::string::npos) return true;
        // The child may write and exit between the read above and this check, so the output is
        // read once more before giving up.
        if (!Running() || std::chrono::steady_clock::now() >= until)
            return Output().find(part) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::pair<int, std::string> ChildProcess::Run(std::vector<std::string> args,
                                              std::chrono::milliseconds limit) {
    ChildProcess child(std::move(args));
    const int code = child.Wait(limit);
    return {code, child.Output()};
}

}  // namespace kiln::test
