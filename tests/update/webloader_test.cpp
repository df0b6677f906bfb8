/*
 * Runs the single-stream loader against one server path per case and compares the result with the
 * bytes the server holds. The test itself drives the loader through Step, while callbacks store
 * the outcome and the error text. LoadAssets comes after the error callback is set, so an early
 * failure is recorded too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "support/FaultServer.h"
#include "support/TempDir.h"
#include "update/WebLoader.h"

namespace {

using kiln::test::FaultServer;
using kiln::test::TempDir;

struct Fault {
    const char* name;
    const char* path;
    bool completes;
};
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

class WebLoaderFaults : public ::testing::TestWithParam<Fault> {};

// The single-stream loader against a server that misbehaves: a download either completes with
// exactly the server's bytes or ends with a reported failure; it never waits for ever and never
// calls wrong bytes complete.
TEST_P(WebLoaderFaults, CompletesWithTheRightBytesOrReportsAFailure) {
    FaultServer server;
    TempDir dir;
    const std::string target = dir.File("file.tmp").string();
    Core::WebLoader loader;
    // Stays empty until the callback runs, which keeps a loader that never finishes apart from one
    // that reports failure.
    std::optional<bool> outcome;
    std::string reported;
    loader.OnUpdateError = [&](const std::string& text) { reported = text; };
    loader.LoadAssets(
        server.Url(GetParam().path), target, [&](bool ok) { outcome = ok; }, 16, 0, 0);
    // At least 1 ms per round gives the loader about five seconds or more before the test gives
    // up.
    for (int i = 0; i < 5000 && !outcome; ++i) {
        loader.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, GetParam().completes) << reported;
    if (*outcome) {
        EXPECT_EQ(TempDir::ReadFile(target), server.Body());
        EXPECT_TRUE(reported.empty());
    } else {
        EXPECT_FALSE(reported.empty());
        // A failed download may leave a partial file, but never the complete body.
        EXPECT_NE(TempDir::ReadFile(target), server.Body());
    }
}

INSTANTIATE_TEST_SUITE_P(Server, WebLoaderFaults,
                         ::testing::Values(Fault{"ok", "/ok", true}, Fault{"cut", "/cut", false},
                                           Fault{"bad_range", "/bad-range", false},
                                           Fault{"ignore_range", "/ignore-range", false},
                                           Fault{"status_500", "/500", false},
                                           Fault{"not_found", "/missing", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
