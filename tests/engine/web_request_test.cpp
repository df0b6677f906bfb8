// WebRequest against a real nginx on loopback: ranges, resume, HEAD, file://, many at once,
// keep-alive, callbacks and abort.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestService.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"

using kiln::engine::WebRequest;
using kiln::engine::WebRequestService;
using kiln::engine::WebResult;
using kiln::test::FaultServer;
using kiln::test::NginxServer;
using kiln::test::TempDir;

namespace {

// Byte i is (i * 131 + i / 7) & 0xFF, so byte 7 is (917 + 1) & 0xFF = 150. The i / 7 term
// stretches the repeat from 256 bytes to 7 * 256 = 1792, so a range served from a wrong offset,
// even one off by exactly 256, compares unequal. Being computed, the data is the same on every
// run.
std::string Pattern(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return data;
}

// One server and one payload serve the whole suite, so tests must treat the served files as
// read-only and put their own output in a TempDir.
class WebRequestNginx : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Created once before the first test of the suite. The files must be written here because
        // the tests request them straight away.
        s_nginx = new NginxServer();
        // 307217 bytes; the odd 17 keeps the size off any round block boundary, so a short last
        // block has to be handled as well.
        s_payload = Pattern(300 * 1024 + 17);
        s_nginx->WriteFile("pack.bin", s_payload);
        s_nginx->WriteFile("hello.txt", "hello web\n");
    }
    static void TearDownTestSuite() {
        delete s_nginx;
        // Cleared so that the static pointer does not dangle once the suite's server is gone.
        s_nginx = nullptr;
    }
    // Bounds each request to five seconds so that a hung transfer fails instead of blocking the
    // run. It returns the same shared pointer it was given, which lets it wrap the factory call
    // directly.
    static std::shared_ptr<WebRequest> Quick(std::shared_ptr<WebRequest> request) {
        request->SetTimeout(std::chrono::seconds(5));
        return request;
    }

    static NginxServer* s_nginx;
    static std::string s_payload;
};

NginxServer* WebRequestNginx::s_nginx = nullptr;
std::string WebRequestNginx::s_payload;

TEST_F(WebRequestNginx, GetReadsBodyStatusAndHeaders) {
    auto request = Quick(WebRequest::Get(s_nginx->Url("/hello.txt")));
    ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetResponseCode(), 200);
    EXPECT_EQ(request->GetText(), "hello web\n");
    // "hello web\n" is nine visible characters and spaces plus the newline, hence 10 for the body,
    // the declared length and the received count alike.
    EXPECT_EQ(request->GetBytes().size(), 10u);
    EXPECT_EQ(request->GetContentLength(), 10);
    // Asked for in lower case here and as "Content-Length" in the HEAD test, so header lookup has
    // to ignore case, as HTTP header names do.
    EXPECT_EQ(request->GetResponseHeader("content-type"), "text/plain");
    EXPECT_EQ(request->GetBytesReceived(), 10);
    EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
    EXPECT_TRUE(request->GetError().empty());
}

TEST_F(WebRequestNginx, RangedGetReturnsTheRequestedBytes) {
    auto request = Quick(WebRequest::Get(s_nginx->Url("/pack.bin")));
    // Both ends are inclusive, as in an HTTP Range header: 1000 to 1999 is 1000 bytes, which
    // matches substr(1000, 1000).
    request->SetRange(1000, 1999);
    ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
    EXPECT_EQ(request->GetResponseCode(), 206);
    EXPECT_EQ(request->GetText(), s_payload.substr(1000, 1000));
    auto range = request->GetContentRange();
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->first, 1000);
    EXPECT_EQ(range->last, 1999);
    // The total is the size of the whole file, not of the returned part.
    EXPECT_EQ(range->total, static_cast<std::int64_t>(s_payload.size()));
}

TEST_F(WebRequestNginx, ResumeByAppendingYieldsTheExactFile) {
    TempDir dir;
    auto target = dir.Write("pack.bin", s_payload.substr(0, 123457));  // an earlier partial run
    auto request = Quick(WebRequest::Get(s_nginx->Url("/pack.bin")));
    // Without a second argument the range runs to the end of the file. The start equals the size
    // of the partial file, so the first new byte lands directly behind the last old one.
    request->SetRange(123457);
    // The true asks for appending; the 123457 bytes already on disk must survive for the final
    // comparison to hold.
    request->SetDownloadFile(target.string(), true);
    ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
    EXPECT_EQ(request->GetResponseCode(), 206);
    // Counts this transfer only: 307217 - 123457 = 183760 bytes, without the part that was on disk
    // before.
    EXPECT_EQ(request->GetBytesReceived(), static_cast<std::int64_t>(s_payload.size() - 123457));
    // A body that goes to a file is not kept in memory as well.
    EXPECT_TRUE(request->GetText().empty());
    EXPECT_EQ(TempDir::ReadFile(target), s_payload);
}

TEST_F(WebRequestNginx, RangePastTheEndIs416AndLeavesTheFileAlone) {
    TempDir dir;
    auto target = dir.Write("pack.bin", s_payload);
    auto request = Quick(WebRequest::Get(s_nginx->Url("/pack.bin")));
    // Offsets start at zero, so the last valid one is 307216 and a start equal to the size is the
    // first that cannot be satisfied. This is what resuming an already complete download asks for.
    request->SetRange(static_cast<std::int64_t>(s_payload.size()));
    request->SetDownloadFile(target.string(), true);
    EXPECT_EQ(request->SendAndWait(), WebResult::ProtocolError);
    EXPECT_EQ(request->GetResponseCode(), 416);
    EXPECT_FALSE(request->GetError().empty());
    // The server's error page for the 416 must not be appended to a file that is already complete.
    EXPECT_EQ(TempDir::ReadFile(target), s_payload);
}

TEST_F(WebRequestNginx, HeadGivesTheLengthWithoutBody) {
    auto request = Quick(WebRequest::Head(s_nginx->Url("/pack.bin")));
    ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
    EXPECT_EQ(request->GetResponseCode(), 200);
    EXPECT_EQ(request->GetResponseHeader("Content-Length"), std::to_string(s_payload.size()));
    // The length comes from the header alone, since a HEAD response carries no body to count.
    EXPECT_EQ(request->GetContentLength(), static_cast<std::int64_t>(s_payload.size()));
    EXPECT_EQ(request->GetResponseHeader("Accept-Ranges"), "bytes");
    EXPECT_TRUE(request->GetText().empty());
}

TEST_F(WebRequestNginx, MissingPageIsAProtocolErrorWithItsBody) {
    auto request = Quick(WebRequest::Get(s_nginx->Url("/nothing-here")));
    EXPECT_EQ(request->SendAndWait(), WebResult::ProtocolError);
    EXPECT_EQ(request->GetResponseCode(), 404);
    EXPECT_EQ(request->GetError(), "HTTP error 404");
    // An HTTP error still delivers its body, so callers can read the server's error page from
    // memory.
    EXPECT_NE(request->GetText().find("404"), std::string::npos);
}

TEST_F(WebRequestNginx, DownloadToFileReplacesItOnlyOnSuccess) {
    TempDir dir;
    auto target = dir.Write("out.bin", "old content");
    auto ok = Quick(WebRequest::Get(s_nginx->Url("/pack.bin")));
    ok->SetDownloadFile(target.string());
    ASSERT_EQ(ok->SendAndWait(), WebResult::Success) << ok->GetError();
    EXPECT_EQ(TempDir::ReadFile(target), s_payload);
    // After a success no file named like the target plus ".download" may be left beside it.
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".download"));

    auto missing = Quick(WebRequest::Get(s_nginx->Url("/nothing-here")));
    missing->SetDownloadFile(target.string());
    EXPECT_EQ(missing->SendAndWait(), WebResult::ProtocolError);
    // The target still holds the payload from the first request: a 404 neither truncates it nor
    // writes the error page into it.
    EXPECT_EQ(TempDir::ReadFile(target), s_payload);
}

TEST_F(WebRequestNginx, UnwritableTargetIsADataProcessingError) {
    TempDir dir;
    auto request = Quick(WebRequest::Get(s_nginx->Url("/pack.bin")));
    // The parent folders do not exist and are not created for the caller. The failure is local, so
    // it gets its own result, distinct from a connection or HTTP error.
    request->SetDownloadFile(dir.File("no/such/folder/out.bin").string());
    EXPECT_EQ(request->SendAndWait(), WebResult::DataProcessingError);
    EXPECT_NE(request->GetError().find("cannot open"), std::string::npos) << request->GetError();
}

TEST_F(WebRequestNginx, ManyRequestsAtOnceAllComplete) {
    constexpr int kCount = 40;
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < kCount; ++i) {
        auto request = Quick(WebRequest::Get(s_nginx->Url("/pack.bin")));
        // Each request gets its own 1000-byte window, the last being 39000 to 39999, well inside
        // the payload. The windows differ in content, so a body delivered to the wrong request is
        // noticed.
        request->SetRange(i * 1000, i * 1000 + 999);
        // Everything is sent before the first Wait, so the transfers can overlap.
        ASSERT_TRUE(request->Send());
        requests.push_back(request);
    }
    for (int i = 0; i < kCount; ++i) {
        requests[i]->Wait();
        ASSERT_EQ(requests[i]->GetResult(), WebResult::Success) << requests[i]->GetError();
        EXPECT_EQ(requests[i]->GetText(), s_payload.substr(i * 1000, 1000));
    }
    // Holds right after the last Wait, so a request has to leave the active set before its waiter
    // is released.
    EXPECT_EQ(WebRequestService::Instance().GetActiveCount(), 0u);
}

TEST_F(WebRequestNginx, SequentialRequestsReuseTheKeptAliveConnection) {
    auto first = Quick(WebRequest::Get(s_nginx->Url("/hello.txt")));
    ASSERT_EQ(first->SendAndWait(), WebResult::Success);
    auto second = Quick(WebRequest::Get(s_nginx->Url("/hello.txt")));
    // The first request has fully finished by now, which is what frees its connection for reuse;
    // overlapping requests could not share it this way.
    ASSERT_EQ(second->SendAndWait(), WebResult::Success);
    EXPECT_EQ(second->GetNewConnections(), 0);
}

TEST_F(WebRequestNginx, RedirectIsFollowedOrReturnedWhenDisabled) {
    auto follow = Quick(WebRequest::Get(s_nginx->Url("/redirect")));
    ASSERT_EQ(follow->SendAndWait(), WebResult::Success);
    EXPECT_EQ(follow->GetText(), "hello web\n");
    // The effective URL is where the redirect ended, not the address requested.
    EXPECT_EQ(follow->GetEffectiveUrl(), s_nginx->Url("/hello.txt"));

    auto stay = Quick(WebRequest::Get(s_nginx->Url("/redirect")));
    stay->SetMaxRedirects(0);
    // With redirects disabled the 302 is itself the answer and counts as Success, not as a
    // protocol error.
    ASSERT_EQ(stay->SendAndWait(), WebResult::Success);
    EXPECT_EQ(stay->GetResponseCode(), 302);
    EXPECT_EQ(stay->GetResponseHeader("Location"), s_nginx->Url("/hello.txt"));
}

TEST_F(WebRequestNginx, CompletionCallbackRunsOnTheDispatchingThread) {
    int calls = 0;
    std::thread::id callbackThread;
    auto request = Quick(WebRequest::Get(s_nginx->Url("/hello.txt")));
    // The callback captures locals by reference, so they have to live until Poll has run it.
    request->SetCompletionCallback([&](WebRequest& done) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        EXPECT_TRUE(done.IsDone());
        EXPECT_EQ(done.GetText(), "hello web\n");
    });
    request->Send();
    // Wait returns once the request is done, but the callback stays queued until some thread calls
    // Poll.
    request->Wait();
    EXPECT_EQ(calls, 0);  // never on the worker
    // Poll returns the number it dispatched. Other requests in this suite finish without a
    // callback and are not polled, so they must not add to the 1 when the tests share a process.
    EXPECT_EQ(WebRequestService::Poll(), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(WebRequestService::Poll(), 0u);
}

TEST_F(WebRequestNginx, SecondSendIsRefused) {
    auto request = Quick(WebRequest::Get(s_nginx->Url("/hello.txt")));
    EXPECT_TRUE(request->Send());
    // A request object is good for one send; the refused second call must leave the running
    // transfer undisturbed, as the Success below shows.
    EXPECT_FALSE(request->Send());
    request->Wait();
    EXPECT_EQ(request->GetResult(), WebResult::Success);
}

TEST(WebRequestFile, ReadsFileUrlsAndReportsMissingFiles) {
    TempDir dir;
    auto path = dir.Write("data/list.txt", "one;two");
    auto request = WebRequest::Get("file://" + path.string());
    ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
    EXPECT_EQ(request->GetText(), "one;two");
    // No HTTP exchange takes place for a file URL, so the response code stays 0 even on success.
    EXPECT_EQ(request->GetResponseCode(), 0);

    auto missing = WebRequest::Get("file://" + dir.File("data/absent.txt").string());
    // A missing file reports as a connection error, as there is no HTTP status to make it a
    // protocol error.
    EXPECT_EQ(missing->SendAndWait(), WebResult::ConnectionError);
    EXPECT_FALSE(missing->GetError().empty());
}

TEST(WebRequestFile, OtherSchemesAreRefused) {
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/x", "dict://127.0.0.1/x"}) {
        // Adds the URL to any failure message, since the expectations are the same for each pass
        // of the loop.
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        EXPECT_EQ(request->SendAndWait(), WebResult::ConnectionError);
        EXPECT_FALSE(request->GetError().empty());
    }
}

TEST(WebRequestAbort, AbortEndsAStalledRequestAtOnce) {
    FaultServer server;
    auto request = WebRequest::Get(server.Url("/stall"));
    int calls = 0;
    request->SetCompletionCallback([&](WebRequest& done) {
        ++calls;
        EXPECT_EQ(done.GetResult(), WebResult::Aborted);
    });
    request->Send();
    request->Abort();
    // Checked without a Wait: Abort has to leave the request finished by the time it returns.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetResult(), WebResult::Aborted);
    // Aborting still counts as completion, so the callback is delivered through Poll like any
    // other, with Aborted as its result.
    EXPECT_EQ(WebRequestService::Poll(), 1u);
    EXPECT_EQ(calls, 1);
}

TEST(WebRequestAbort, DisposeDropsTheCallbackAndUnsentAbortNeedsNoWorker) {
    FaultServer server;
    int calls = 0;
    auto request = WebRequest::Get(server.Url("/stall-body"));
    request->SetCompletionCallback([&](WebRequest&) { ++calls; });
    request->Send();
    // Unlike Abort, Dispose ends the request and also drops its callback, so the Poll below has
    // nothing to run for it.
    request->Dispose();
    EXPECT_TRUE(request->IsDone());
    WebRequestService::Poll();
    EXPECT_EQ(calls, 0);

    auto unsent = WebRequest::Get(server.Url("/ok"));
    // Aborting before Send moves the request straight to done, and that state is final: the later
    // Send is refused.
    unsent->Abort();
    EXPECT_TRUE(unsent->IsDone());
    EXPECT_EQ(unsent->GetResult(), WebResult::Aborted);
    EXPECT_FALSE(unsent->Send());
}

TEST(WebRequestAbort, ShutdownAbortsRunningRequestsAndTheServiceRestarts) {
    FaultServer server;
    auto stalled = WebRequest::Get(server.Url("/stall"));
    stalled->Send();
    // Returns with the stalled request already ended, so IsDone holds without a Wait.
    WebRequestService::Instance().Shutdown();
    EXPECT_TRUE(stalled->IsDone());
    EXPECT_EQ(stalled->GetResult(), WebResult::Aborted);
    WebRequestService::Poll();

    auto after = WebRequest::Get(server.Url("/ok"));
    after->SetTimeout(std::chrono::seconds(5));
    // Sending after a Shutdown has to bring the service back up; no explicit start call is needed.
    EXPECT_EQ(after->SendAndWait(), WebResult::Success) << after->GetError();
}

}  // namespace
