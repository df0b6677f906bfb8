// Replays, through each fuzz target's entry point, the seeds the project's writers make and
// every input kept in fuzz/regressions/<target>/ (crashes the fuzzers found, hostile inputs
// found by hand). Each target runs in a child process: the targets keep state of their own
// (sandbox folders, quiet logs, a Lua state), which must not leak into this program; a crash or
// a failed check in the child fails the test and names the input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"
#include "fuzz/SeedCorpus.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> InputsOf(const fs::path& folder) {
    std::vector<fs::path> inputs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().filename() != "README.md") {
            inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// Runs every input through the target in a child; the child's exit status.
int ReplayInChild(const kiln::fuzz::Target& target, const std::vector<fs::path>& inputs) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        for (const fs::path& input : inputs) {
            std::ifstream in(input, std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            std::fprintf(stderr, "replaying %s\n", input.string().c_str());
            target.run(bytes.data(), bytes.size());
        }
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class FuzzReplay : public ::testing::TestWithParam<kiln::fuzz::Target> {};

TEST_P(FuzzReplay, SeedsAndKeptInputsRunClean) {
    const kiln::fuzz::Target& target = GetParam();
    kiln::test::TempDir dir;
    kiln::fuzz::WriteSeeds(dir.Path());
    std::vector<fs::path> inputs = InputsOf(dir.Path() / target.name);
    const std::vector<fs::path> kept =
        InputsOf(fs::path(KILN_SOURCE_DIR) / "fuzz" / "regressions" / target.name);
    inputs.insert(inputs.end(), kept.begin(), kept.end());
    const int status = ReplayInChild(target, inputs);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << target.name << ": the child ended with status " << status
        << " (the last input named on stderr is the one that failed)";
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kiln::fuzz::Targets()),
                         [](const ::testing::TestParamInfo<kiln::fuzz::Target>& info) {
                             return info.param.name;
                         });

}  // namespace
