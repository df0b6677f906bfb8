#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

RunResult RunShell(const std::string& args) {
    std::string cmd =
        std::string(KILN_BINARY_DIR) + "/apps/kiln-shell/kiln-shell " + args + " 2>&1";
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class KilnShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = (std::filesystem::temp_directory_path() /
                ("kiln-shell-test-" + std::to_string(::getpid())))
                   .string();
    }
    void TearDown() override { std::filesystem::remove_all(data); }
    std::string data;
};

TEST_F(KilnShellTest, RunsTheHelloPackageForThreeFrames) {
    RunResult r = RunShell("run " + std::string(KILN_SOURCE_DIR) +
                           "/examples/hello --frames 3 --data " + data);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("HelloComponent:Start() hello from the sample package"),
              std::string::npos)
        << r.output;
    size_t f1 = r.output.find("HelloComponent:Update() frame 1");
    size_t f3 = r.output.find("HelloComponent:Update() frame 3");
    EXPECT_NE(f1, std::string::npos) << r.output;
    EXPECT_NE(f3, std::string::npos) << r.output;
    EXPECT_LT(f1, f3);
    EXPECT_EQ(r.output.find("frame 4"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(data + "/cache"));
    // The configuration reports the selected row and its host.
    EXPECT_NE(r.output.find("GameConfig host:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("platformTag:vurkTest"), std::string::npos) << r.output;
    // The splash ran the update (the sample runs from its installed content), whose completion
    // started the engine.
    const size_t done = r.output.find("VersionMgr.Done()");
    const size_t complete = r.output.find("AssetsBehaviour:Complete()");
    const size_t init = r.output.find("Engine:InitGame()");
    ASSERT_NE(done, std::string::npos) << r.output;
    ASSERT_NE(complete, std::string::npos) << r.output;
    ASSERT_NE(init, std::string::npos) << r.output;
    EXPECT_LT(done, complete);
    EXPECT_LT(complete, init);
}

TEST_F(KilnShellTest, HelpAndBadArguments) {
    RunResult help = RunShell("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("kiln-shell run PACKAGE"), std::string::npos);
    struct Case {
        const char* args;
        int exitCode;
    } cases[] = {
        {"", 2},
        {"run", 2},
        {"run x --frames abc", 2},
        {"run x --platform beos", 2},
        {"run /nonexistent/package --frames 1", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(RunShell(c.args).exitCode, c.exitCode) << c.args;
}

}  // namespace
