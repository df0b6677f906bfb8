// WebRequest against the fault server: every fault ends as a failure (or as a fact the caller
// can check), form and raw POSTs as the server saw them, cookies and redirect limits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/web/WebRequest.h"
#include "support/FaultServer.h"
#include "support/TempDir.h"

using kiln::engine::WebForm;
using kiln::engine::WebRequest;
using kiln::engine::WebResult;
using kiln::test::FaultServer;
using kiln::test::TempDir;
using namespace std::chrono_literals;

namespace {

// GoogleTest constructs a new fixture for each test, so every test talks to its own server
// instance.
class WebFault : public ::testing::Test {
protected:
    // Three seconds keeps a stuck request from hanging the run. Tests may replace the timeout
    // before they send.
    std::shared_ptr<WebRequest> Get(const char* path) {
        auto request = WebRequest::Get(m_server.Url(path));
        request->SetTimeout(3s);
        return request;
    }
    FaultServer m_server;
};

struct FaultCase {
    const char* path;
    WebResult expected;
    // The status that was received before the failure; 0 when no response arrived at all.
    long status;
};

TEST_F(WebFault, FaultsAreReportedAsTheirKindNeverAsSuccess) {
    // A status of 200 does not mean success: with /cut and /stall-body the headers arrived but the
    // body did not complete. The redirect failures keep the 302 of the last answer received.
    const FaultCase cases[] = {
        {"/cut", WebResult::ConnectionError, 200},
        {"/stall", WebResult::Timeout, 0},
        {"/stall-body", WebResult::Timeout, 200},
        {"/500", WebResult::ProtocolError, 500},
        {"/416", WebResult::ProtocolError, 416},
        {"/missing", WebResult::ProtocolError, 404},
        {"/redirect-loop", WebResult::ConnectionError, 302},
        {"/redirect-file", WebResult::ConnectionError, 302},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = Get(c.path);
        // Shorter than the limit from Get, because the stalling paths have to run into it.
        request->SetTimeout(500ms);
        EXPECT_EQ(request->SendAndWait(), c.expected) << request->GetError();
        EXPECT_EQ(request->GetResponseCode(), c.status);
        EXPECT_FALSE(request->GetError().empty());
        EXPECT_FALSE(request->IsSuccess());
    }
}

TEST_F(WebFault, LowSpeedLimitEndsAStalledBody) {
    auto request = Get("/stall-body");
    // Replaces the three seconds set by Get, so that the low-speed limit is what ends the request.
    request->SetTimeout(0ms);
    // A stalled body delivers nothing, so it stays under the limit of 1 for the whole second and
    // is reported as a Timeout.
    request->SetLowSpeedLimit(1, 1s);
    EXPECT_EQ(request->SendAndWait(), WebResult::Timeout);
}

TEST_F(WebFault, ConnectionRefusedIsAConnectionError) {
    auto request = WebRequest::Get("http://127.0.0.1:1/");  // nothing listens there
    request->SetConnectTimeout(1s);
    EXPECT_EQ(request->SendAndWait(), WebResult::ConnectionError);
    EXPECT_FALSE(request->GetError().empty());
}

TEST_F(WebFault, CutBodyNeverReplacesTheTargetFile) {
    TempDir dir;
    auto target = dir.Write("pack.bin", "previous");
    auto request = Get("/cut");
    request->SetDownloadFile(target.string());
    EXPECT_EQ(request->SendAndWait(), WebResult::ConnectionError);
    // The old content must survive even though the response started with a 200 and part of a body.
    EXPECT_EQ(TempDir::ReadFile(target), "previous");
    // Nor may a partial file with the .download suffix be left next to the target.
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".download"));
}

// One range request and the status of an answer that does not match it.
struct RangeFaultCase {
    const char* path;
    std::int64_t first;
    std::int64_t last;  // -1: to the end
    long status;
};

// Every mismatch has to be caught before the partial file is touched, since appending a shifted or
// complete body would corrupt it.
TEST_F(WebFault, RangeNotHonouredIsAFailureAndLeavesTheResumedFileAlone) {
    const RangeFaultCase cases[] = {
        {"/bad-range", 1000, -1, 206},      // starts one byte late
        {"/bad-range", 1000, 1999, 206},    // starts one byte late, last byte asked
        {"/short-range", 1000, 1999, 206},  // ends one byte early
        {"/ignore-range", 1000, -1, 200},   // the whole file
        {"/ignore-range", 1000, 1999, 200},
    };
    for (const RangeFaultCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.first) + "-" +
                     std::to_string(c.last));
        TempDir dir;
        // Bytes 0 to 999 are already on disk, so the resumed request must start at 1000, the size
        // of the partial file.
        const std::string partial = m_server.Body().substr(0, 1000);
        auto target = dir.Write("pack.bin", partial);
        auto request = Get(c.path);
        request->SetRange(c.first, c.last);
        // With true the body is to be added to the existing file rather than replace it.
        request->SetDownloadFile(target.string(), true);
        EXPECT_EQ(request->SendAndWait(), WebResult::RangeNotHonoured) << request->GetError();
        EXPECT_FALSE(request->IsSuccess());
        EXPECT_EQ(request->GetResponseCode(), c.status);
        // The error quotes the range that was asked for. The searched text stops after the dash,
        // so it matches both the open and the closed ranges.
        EXPECT_NE(request->GetError().find("bytes=1000-"), std::string::npos)
            << request->GetError();
        EXPECT_EQ(TempDir::ReadFile(target), partial);
    }
}

TEST_F(WebFault, WrongContentRangeIsVisibleToTheCaller) {
    auto request = Get("/bad-range");
    // Without a second argument the range runs to the end of the file.
    request->SetRange(100);
    ASSERT_EQ(request->SendAndWait(), WebResult::RangeNotHonoured);
    EXPECT_EQ(request->GetResponseCode(), 206);
    auto range = request->GetContentRange();
    ASSERT_TRUE(range.has_value());
    // This path starts one byte late, so the answer begins at 101. The range stays readable after
    // the failure, which lets a caller see what was sent.
    EXPECT_NE(range->first, 100);  // the downloader must refuse to append this
    EXPECT_NE(request->GetError().find("Content-Range: bytes 101-"), std::string::npos)
        << request->GetError();
}

TEST_F(WebFault, FreshRangedDownloadWithTheWrongRangeKeepsTheOldFile) {
    TempDir dir;
    auto target = dir.Write("pack.bin", "previous");
    auto request = Get("/bad-range");
    request->SetRange(100, 199);
    // No append flag here: the answer is meant to replace the file, yet a wrong range must not do
    // so either.
    request->SetDownloadFile(target.string());
    EXPECT_EQ(request->SendAndWait(), WebResult::RangeNotHonoured);
    EXPECT_EQ(TempDir::ReadFile(target), "previous");
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".download"));
}

TEST_F(WebFault, LastBytePastTheEndMayComeBackCutToTheFile) {
    const auto size = static_cast<std::int64_t>(m_server.Body().size());
    auto request = Get("/ok");
    // Asking past the end is allowed. For a body of 5000 bytes this asks for 4900-5500 and gets
    // 4900-4999, the last 100 bytes. That differs from /short-range, where the answer stops early
    // although the file goes on.
    request->SetRange(size - 100, size + 500);
    ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
    EXPECT_EQ(request->GetText(), m_server.Body().substr(m_server.Body().size() - 100));
}

TEST_F(WebFault, CorrectRangeMatchesWhatWasAsked) {
    auto request = Get("/ok");
    request->SetRange(100, 199);
    ASSERT_EQ(request->SendAndWait(), WebResult::Success);
    EXPECT_EQ(request->GetResponseCode(), 206);
    ASSERT_TRUE(request->GetContentRange().has_value());
    EXPECT_EQ(request->GetContentRange()->first, 100);
    // Positions 100 to 199 are inclusive, hence 100 bytes starting at offset 100.
    EXPECT_EQ(request->GetText(), m_server.Body().substr(100, 100));
}

TEST_F(WebFault, IgnoredRangeShowsAs200AndIsNotAppended) {
    TempDir dir;
    const std::string partial = m_server.Body().substr(0, 1000);
    auto target = dir.Write("pack.bin", partial);
    auto request = Get("/ignore-range");
    request->SetRange(1000);
    request->SetDownloadFile(target.string(), true);
    ASSERT_EQ(request->SendAndWait(), WebResult::RangeNotHonoured);
    EXPECT_EQ(request->GetResponseCode(), 200);  // not 206: the caller restarts or fails
    EXPECT_EQ(TempDir::ReadFile(target), partial);
    // The refused body is still available as text, even though a download file was set and left
    // unchanged.
    EXPECT_EQ(request->GetText(), m_server.Body());
}

TEST_F(WebFault, Answer416CarriesTheCompleteLength) {
    auto request = Get("/416");
    // The start position does not shape the answer checked here; what matters is that the 416
    // reply names the complete length.
    request->SetRange(5000);
    EXPECT_EQ(request->SendAndWait(), WebResult::ProtocolError);
    auto range = request->GetContentRange();
    ASSERT_TRUE(range.has_value());
    // The header has no first or last position, so only the total may be used.
    EXPECT_TRUE(range->IsUnsatisfied());
    EXPECT_EQ(range->total, static_cast<std::int64_t>(m_server.Body().size()));
}

TEST_F(WebFault, UrlEncodedFormPostArrivesAsSent) {
    WebForm form;
    form.AddField("isbos", "YWJj+/=");
    form.AddField("name", "a b");
    auto request = WebRequest::Post(m_server.Url("/echo"), form);
    request->SetHeader("X-Kiln-Test", "yes");
    ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
    const std::string& echo = request->GetText();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check.
    EXPECT_EQ(echo.rfind("POST /echo HTTP/1.1\r\n", 0), 0u) << echo;
    EXPECT_NE(echo.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_NE(echo.find("X-Kiln-Test: yes\r\n"), std::string::npos);
    // An Expect header would ask the server for an interim reply before the body is sent, so none
    // may be added.
    EXPECT_EQ(echo.find("Expect:"), std::string::npos);
    // The four characters skipped are the blank line that ends the headers; what remains must be
    // exactly the encoded form.
    EXPECT_EQ(echo.substr(echo.find("\r\n\r\n") + 4), "isbos=YWJj%2B%2F%3D&name=a+b");
}

TEST_F(WebFault, MultipartFormPostCarriesFieldsAndFiles) {
    WebForm form;
    form.AddField("kind", "log");
    form.AddFile("upload", "dump.txt", "line 1\nline 2\n", "text/plain");
    auto request = WebRequest::Post(m_server.Url("/echo"), form);
    ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
    const std::string& echo = request->GetText();
    // The boundary value is not known in advance, so the check stops right after the equals sign.
    EXPECT_NE(echo.find("Content-Type: multipart/form-data; boundary="), std::string::npos);
    // A plain field has no Content-Type of its own: the blank line follows its name directly.
    EXPECT_NE(echo.find("name=\"kind\"\r\n\r\nlog\r\n"), std::string::npos) << echo;
    EXPECT_NE(echo.find("name=\"upload\"; filename=\"dump.txt\"\r\nContent-Type: text/plain"),
              std::string::npos)
        << echo;
    EXPECT_NE(echo.find("line 1\nline 2\n"), std::string::npos);
}

TEST_F(WebFault, RawPostSendsBytesAndCanDiscardTheAnswer) {
    // The length is given because the data starts with a zero byte; without it the string would
    // end there and be empty. The six bytes are 0x00, 0x01, three letters and 0xFF.
    const std::string body("\x00\x01raw\xFF", 6);
    auto request = WebRequest::PostRaw(m_server.Url("/echo"), body, "application/x-kiln");
    ASSERT_EQ(request->SendAndWait(), WebResult::Success);
    EXPECT_NE(request->GetText().find("Content-Type: application/x-kiln\r\n"), std::string::npos);
    // The echo ends with the request body, so its last six bytes are compared, including the zero
    // byte.
    EXPECT_EQ(request->GetText().substr(request->GetText().size() - body.size()), body);

    auto quiet = WebRequest::PostRaw(m_server.Url("/echo"), body);
    // The request still succeeds and reports its status; only the text stays empty.
    quiet->SetDiscardBody(true);
    ASSERT_EQ(quiet->SendAndWait(), WebResult::Success);
    EXPECT_EQ(quiet->GetResponseCode(), 200);
    EXPECT_TRUE(quiet->GetText().empty());
}

TEST_F(WebFault, CookiesAreSharedAcrossRequests) {
    // A separate request object receives the cookie and is gone before the next one is made, so
    // the cookie must be kept outside any single request.
    ASSERT_EQ(Get("/cookie")->SendAndWait(), WebResult::Success);
    auto echo = Get("/echo");
    ASSERT_EQ(echo->SendAndWait(), WebResult::Success);
    EXPECT_NE(echo->GetText().find("Cookie: kiln_session=s3cr3t"), std::string::npos)
        << echo->GetText();
}

TEST_F(WebFault, RedirectWithinHttpIsFollowed) {
    auto request = Get("/redirect-ok");
    ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
    // The status is that of the final answer, not the 302 seen in the failing redirect cases.
    EXPECT_EQ(request->GetResponseCode(), 200);
    EXPECT_EQ(request->GetText(), m_server.Body());
}

TEST_F(WebFault, ProgressReachesOneAndCountsBytes) {
    auto request = Get("/ok");
    ASSERT_EQ(request->SendAndWait(), WebResult::Success);
    EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetBytesReceived(), static_cast<std::int64_t>(m_server.Body().size()));
    // A request that was created but never sent reports neither progress nor completion.
    auto unsent = Get("/ok");
    EXPECT_FLOAT_EQ(unsent->GetProgress(), 0.0f);
    EXPECT_FALSE(unsent->IsDone());
}

}  // namespace
