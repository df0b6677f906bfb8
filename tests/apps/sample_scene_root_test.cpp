// The sample package's first scene carries the scene root: run the way `make demo` does (its
// Lua bundle built, then kiln-shell run), the scripts find the UI layer root and both cameras.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string RunCommand(const std::string& cmd, int& exitCode) {
    std::string out;
    FILE* pipe = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(SampleSceneRoot, TheScriptsFindTheCamerasAndTheUILayerOfTheFirstScene) {
    kiln::test::TempDir dir("kiln-sample-scene-");
    const fs::path pkg = dir.Path() / "hello";
    fs::copy(fs::path(KILN_SOURCE_DIR) / "examples/hello", pkg, fs::copy_options::recursive);
    fs::create_directories(pkg / "streaming/and/lua");
    int rc = -1;
    const std::string bin = std::string(KILN_BINARY_DIR) + "/apps/";
    std::string out = RunCommand(bin + "kiln-bundle/kiln-bundle build " +
                                     (pkg / "lua/lua.manifest.json").string() + " " +
                                     (pkg / "streaming/and/lua/lua.kiln3d").string(),
                                 rc);
    ASSERT_EQ(rc, 0) << out;
    out = RunCommand(bin + "kiln-shell/kiln-shell run " + pkg.string() + " --frames 3 --data " +
                         (dir.Path() / "data").string(),
                     rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("[hello] UI layer UIRootPrefab, UI camera Camera, main camera Main Camera"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Scene: "), std::string::npos) << out;
}

}  // namespace
