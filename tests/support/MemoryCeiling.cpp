#include "support/MemoryCeiling.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <new>

namespace kiln::test {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kShadowSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
constexpr bool kShadowSanitizer = true;
#else
constexpr bool kShadowSanitizer = false;
#endif
#else
constexpr bool kShadowSanitizer = false;
#endif

// The bytes this process maps now (the first field of /proc/self/statm, in pages).
std::size_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::optional<std::string> RunUnderMemoryCeiling(std::size_t extra,
                                                 const std::function<std::string()>& body) {
    if (kShadowSanitizer) return std::nullopt;
    int fds[2];
    if (pipe(fds) != 0) return std::string("child failed");
    const std::size_t limit = MappedBytes() + extra;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::string("child failed");
    }
    if (pid == 0) {
        close(fds[0]);
        rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        std::string outcome;
        if (setrlimit(RLIMIT_AS, &rl) != 0) {
            outcome = "setrlimit failed";
        } else {
            try {
                outcome = body();
            } catch (const std::bad_alloc&) {
                outcome = "std::bad_alloc";
            } catch (const std::exception& e) {
                outcome = e.what();
            } catch (...) {
                outcome = "unknown exception";
            }
        }
        WriteAll(fds[1], outcome);
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) outcome.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::string("child failed");
    return outcome;
}

}  // namespace kiln::test
