// Cold start of the shell: `kiln-shell run examples/hello --frames 1` against `luajit` running
// the same two scripts (Common/Global.lua, then Main.lua and its Main, one frame beat and
// DisposeGame, with small stand-ins for the shell's classes). Each iteration starts both
// programs once, one after the other, so that both see the same machine load; the counters give
// the median wall time of each and their ratio. The goal is a ratio of at most 3: above it the
// counter "over_limit" is 1 and an "OVER LIMIT" line follows the report on stderr.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/BundleBuilder.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kRatioLimit = 3.0;

// What the two scripts use of the shell, for luajit: the log, the configuration's row, the frame
// counter and the beat event.
constexpr const char* kStandIns = R"(
Log = { Info = function(text) io.stdout:write(text, "\n") end }
GameConfig = { instance = { platformData = { host = "http://127.0.0.1:8080/" } } }
Time = { frameCount = 1 }
UpdateBeat = { list = {} }
function UpdateBeat:Add(f) self.list[#self.list + 1] = f end
dofile("Common/Global.lua")
dofile("Main.lua")
Main(false)
for _, f in ipairs(UpdateBeat.list) do f(1 / 30) end
if DisposeGame then DisposeGame() end
)";

// The hello sample with its bundles built, a data folder, and the stand-in driver for luajit.
struct Fixture {
    kiln::test::TempDir dir{"kiln-coldstart-"};
    fs::path package = dir.Path() / "hello";
    std::string data = (dir.Path() / "data").string();
    fs::path scripts = package / "lua";
    std::string driver = (dir.Path() / "driver.lua").string();
    std::string error;

    Fixture() {
        fs::copy(fs::path(KILN_SOURCE_DIR) / "examples/hello", package,
                 fs::copy_options::recursive);
        fs::remove_all(package / "streaming/and");
        for (const char* bundle : {"lua", "config"}) {
            fs::create_directories(package / "streaming/and" / bundle);
            auto run = kiln::test::RunKilnBundle(
                {"build", (scripts / (std::string(bundle) + ".manifest.json")).string(),
                 (package / "streaming/and" / bundle / (std::string(bundle) + ".kiln3d"))
                     .string()});
            if (run.exitCode != 0) error = "kiln-bundle failed: " + run.err;
        }
        dir.Write("driver.lua", kStandIns);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Runs a program to its end with its output thrown away; its exit code, or -1.
int Run(const std::vector<std::string>& args, const std::string& folder = {}) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Verdict {
    double ratio = 0;
    ~Verdict() {
        if (ratio > kRatioLimit)
            std::fprintf(stderr,
                         "OVER LIMIT: kiln-shell cold start against luajit, ratio %.2f > %.2f\n",
                         ratio, kRatioLimit);
    }
};

Verdict& LastVerdict() {
    static Verdict verdict;
    return verdict;
}

void BM_ColdStart_ShellAgainstLuaJIT(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const std::vector<std::string> shell = {KILN_BINARY_DIR "/apps/kiln-shell/kiln-shell",
                                            "run",
                                            f.package.string(),
                                            "--frames",
                                            "1",
                                            "--data",
                                            f.data};
    const std::vector<std::string> luajit = {"luajit", f.driver};
    using Clock = std::chrono::steady_clock;
    std::vector<double> shellMs, luajitMs;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const int shellCode = Run(shell);
        auto t1 = Clock::now();
        const int luajitCode = Run(luajit, f.scripts.string());
        auto t2 = Clock::now();
        if (shellCode != 0 || luajitCode != 0) {
            state.SkipWithError(shellCode != 0 ? "kiln-shell failed" : "luajit failed");
            return;
        }
        shellMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        luajitMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double s = Median(shellMs), l = Median(luajitMs);
    const double ratio = l > 0 ? s / l : 0;
    state.counters["shell_ms"] = s;
    state.counters["luajit_ms"] = l;
    state.counters["ratio"] = ratio;
    state.counters["over_limit"] = ratio > kRatioLimit ? 1 : 0;
    LastVerdict().ratio = ratio;
}
BENCHMARK(BM_ColdStart_ShellAgainstLuaJIT)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
