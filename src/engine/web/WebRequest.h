#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/CertificateHandler.h"
#include "engine/web/ContentRange.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebResult.h"

namespace kiln::engine {

class WebRequestService;

// One web request (file://, http:// or https://), run on the web worker thread.
//
// Make it with Get/Head/Post/PostRaw, set it up, then Send(). From the main thread poll IsDone()
// and GetProgress() (both thread-safe; a routine can wait on any object with these two), or set
// a completion callback, which WebRequestService::DispatchCompleted() runs on the thread that
// calls it (the frame loop, each frame). A background thread may block with Wait() or
// SendAndWait(). The results (GetResult, GetError, GetResponseCode, GetText, headers) are fixed
// once IsDone() is true and must not be read before.
//
// Set-up calls after Send() have no effect. Every https request validates the server certificate
// against the system CA store (or the CA file set); a CertificateHandler can only add checks.
//
// Body storage: in memory by default; SetDownloadFile streams it into a file instead. A file is
// written only by a 2xx response (or a file:// read), and with a range only by a 206 whose
// Content-Range is the range asked for; any other body is kept in memory so the error page stays
// readable and the file untouched. Without append the body goes to "<path>.download" and
// replaces the file only on success.
//
// Ranges: an http(s) answer that is not the asked range (a 200 with the whole file, a 206 that
// starts elsewhere or, when a last byte was asked, ends elsewhere) finishes as RangeNotHonoured.
// A last byte past the end of the file may come back cut to the file's last byte.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Method { Get, Head, Post };
    using CompletionCallback = std::function<void(WebRequest&)>;

    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Head(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, WebForm form);
    // A POST of raw bytes as the request body.
    static std::shared_ptr<WebRequest> PostRaw(
        std::string url, std::string body, std::string contentType = "application/octet-stream");

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    // --- set-up (before Send) ---
    void SetHeader(std::string name, std::string value);
    // Asks for bytes first..last (inclusive); last < 0 means to the end ("Range: bytes=N-").
    void SetRange(std::int64_t first, std::int64_t last = -1);
    void SetDownloadFile(std::string path, bool append = false);
    // Drops the response body (status, headers and error are still kept).
    void SetDiscardBody(bool discard);
    // Zero turns a time-out off. Defaults: connect 15 s, total none, low speed below 1 byte/s
    // for 30 s.
    void SetConnectTimeout(std::chrono::milliseconds timeout);
    void SetTimeout(std::chrono::milliseconds timeout);
    void SetLowSpeedLimit(long bytesPerSecond, std::chrono::seconds duration);
    // Redirects followed (http and https only); 0 answers the redirect itself. Default 5.
    void SetMaxRedirects(int count);
    // Trust exactly the CAs in this PEM file instead of the default (service-wide) trust store.
    void SetCaFile(std::string path);
    // A request with a handler opens its own connection and TLS session, so the handler sees
    // every handshake it is asked to approve.
    void SetCertificateHandler(std::shared_ptr<CertificateHandler> handler);
    void SetCompletionCallback(CompletionCallback callback);

    // --- running ---
    // Hands the request to the web worker. False when it was sent before.
    bool Send();
    // Send() then Wait(); for background threads (never on the frame's thread).
    WebResult SendAndWait();
    // Blocks until the request is done. Returns at once when it was never sent.
    void Wait() const;
    bool IsDone() const { return m_state.load(std::memory_order_acquire) == State::Done; }
    // 0..1 of the body received so far (0 while the length is unknown), 1 once done.
    float GetProgress() const;
    // Cancels the request; when it returns the request is done (Aborted unless it had finished)
    // and its file is closed. Safe from any thread except inside a callback on the worker.
    void Abort();
    // Abort(), drop the completion callback and free the body.
    void Dispose();

    // --- results (valid once IsDone) ---
    WebResult GetResult() const { return m_result; }
    bool IsSuccess() const { return IsDone() && m_result == WebResult::Success; }
    const std::string& GetError() const { return m_error; }
    // HTTP status of the last response; 0 for file:// or when nothing was answered.
    long GetResponseCode() const { return m_responseCode; }
    const std::string& GetText() const { return m_body; }
    std::span<const std::uint8_t> GetBytes() const;
    // Body bytes received in this transfer (thread-safe, also while running).
    std::int64_t GetBytesReceived() const { return m_received.load(std::memory_order_relaxed); }
    // Content-Length of the response, -1 when unknown.
    std::int64_t GetContentLength() const { return m_contentLength; }
    // The headers of the last response, in order, names as sent.
    const std::vector<std::pair<std::string, std::string>>& GetResponseHeaders() const {
        return m_headers;
    }
    // First header of that name (case-insensitive); empty when absent.
    std::string GetResponseHeader(std::string_view name) const;
    bool HasResponseHeader(std::string_view name) const;
    std::optional<ContentRange> GetContentRange() const;
    const std::string& GetUrl() const { return m_url; }
    // URL after redirects.
    const std::string& GetEffectiveUrl() const { return m_effectiveUrl; }
    // Connections this request had to open (0 when it reused a kept-alive one).
    long GetNewConnections() const { return m_newConnections; }

private:
    friend class WebRequestService;
    friend struct WebRequestTls;
    enum class State { NotSent, Queued, Running, Done };

    WebRequest(Method method, std::string url);

    // Worker side.
    // Returns a configured CURL*, or null with the request finished (result and error set).
    void* CreateHandle(void* share, const std::string& defaultCaFile);
    void Finish(int curlCode, void* handle);
    void FinishWith(WebResult result, std::string error);
    bool ChooseSink();
    // Empty when the answer with this status is the range asked for (or no range was asked);
    // otherwise the error text naming what was asked and what came.
    std::string RangeMismatch(long code) const;
    std::size_t OnBody(const char* data, std::size_t size);
    void OnHeaderLine(const char* data, std::size_t size);
    int OnProgress(std::int64_t total, std::int64_t now);
    bool CheckPeer(const std::vector<std::uint8_t>& der);
    void CloseFile();
    bool Sent() const { return m_state.load(std::memory_order_acquire) != State::NotSent; }

    static std::size_t WriteThunk(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t HeaderThunk(char* data, std::size_t size, std::size_t count, void* self);
    static int ProgressThunk(void* self, std::int64_t dlTotal, std::int64_t dlNow,
                             std::int64_t ulTotal, std::int64_t ulNow);

    // Set-up.
    Method m_method;
    std::string m_url;
    std::vector<std::pair<std::string, std::string>> m_requestHeaders;
    WebForm m_form;
    std::string m_rawBody;
    std::string m_rawContentType;
    bool m_rawPost = false;
    std::int64_t m_rangeFirst = -1;
    std::int64_t m_rangeLast = -1;
    std::string m_filePath;
    bool m_append = false;
    bool m_discardBody = false;
    std::chrono::milliseconds m_connectTimeout{15000};
    std::chrono::milliseconds m_timeout{0};
    long m_lowSpeedBytes = 1;
    std::chrono::seconds m_lowSpeedTime{30};
    int m_maxRedirects = 5;
    std::string m_caFile;
    std::shared_ptr<CertificateHandler> m_certificateHandler;
    CompletionCallback m_callback;

    // Worker-owned while running.
    enum class Sink { Undecided, Memory, File, Discard };
    Sink m_sink = Sink::Undecided;
    std::FILE* m_file = nullptr;
    std::string m_writeError;
    void* m_headerList = nullptr;  // curl_slist*
    void* m_mime = nullptr;        // curl_mime*
    void* m_handle = nullptr;      // CURL* while running
    char m_curlError[256] = {};
    bool m_peerChecked = false;
    bool m_peerRejected = false;
    long m_liveCode = 0;  // status of the response whose headers are being read

    // Results.
    std::atomic<State> m_state{State::NotSent};
    std::atomic<bool> m_abortRequested{false};
    std::atomic<std::int64_t> m_received{0};
    std::atomic<std::int64_t> m_progressTotal{0};
    std::atomic<std::int64_t> m_progressNow{0};
    WebResult m_result = WebResult::InProgress;
    std::string m_error;
    long m_responseCode = 0;
    std::string m_body;
    std::int64_t m_contentLength = -1;
    std::vector<std::pair<std::string, std::string>> m_headers;
    std::string m_effectiveUrl;
    long m_newConnections = 0;
};

}  // namespace kiln::engine
