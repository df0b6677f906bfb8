/*
 * Runs one web request through libcurl, from set-up to a fixed result. The setters fill plain
 * fields until Send() moves the state on; CreateHandle then turns these fields into curl options.
 * During the transfer curl calls the thunks: header lines set the live status, the first body
 * bytes choose where the body goes, and progress calls report an abort. Finish reads the figures
 * from the handle, closes the file, maps curl's code to a WebResult and settles the download file.
 * State, abort flag and counters are atomic because other threads poll them.
 */
#include "engine/web/WebRequest.h"

#include "engine/OpenSslLib.h"

#include "engine/web/CurlLib.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/web/WebRequestService.h"

namespace kiln::engine {

namespace {

constexpr const char* kUserAgent = "KilnShell/0.1";
constexpr long kFileBufferSize = 512L * 1024;  // the body buffer of downloads into files
constexpr const char* kTempSuffix = ".download";

// Folds ASCII letters only, so the locale plays no part. The size test comes first because
// std::equal reads b for the full length of a.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Returns a view into the caller's text, so it is valid only as long as that text. Line ends are
// cut only at the back, where header lines carry them.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// The certificate hook casts curl's TLS context to SSL_CTX, which holds only for this backend. A
// version text such as "OpenSSL/3" matches on its first seven characters.
bool TlsBackendIsOpenSsl() {
    const curl_version_info_data* info = CurlLib::Get().version_info(CURLVERSION_NOW);
    return info != nullptr && info->ssl_version != nullptr &&
           std::strncmp(info->ssl_version, "OpenSSL", 7) == 0;
}

}  // namespace

// TLS hooks: the certificate handler is asked from OpenSSL's verify callback, after OpenSSL's
// own verdict on the leaf certificate; a refusal fails the handshake.
struct WebRequestTls {
    static int ExDataIndex() {
        // A function-local static is initialised once, even with several threads, so SslContext
        // and Verify use the same slot for the request pointer.
        static int index = OpenSslLib::Get().CRYPTO_get_ex_new_index(
            CRYPTO_EX_INDEX_SSL_CTX, 0, nullptr, nullptr, nullptr, nullptr);
        return index;
    }

    static int Verify(int preverified, X509_STORE_CTX* store) {
        if (preverified == 0) return 0;  // the standard validation already refused
        // OpenSSL calls this for the certificates of the chain; depth 0 is the server's own. The
        // others keep OpenSSL's verdict and the handler is not asked about them.
        if (OpenSslLib::Get().X509_STORE_CTX_get_error_depth(store) != 0) return preverified;
        auto* ssl = static_cast<SSL*>(OpenSslLib::Get().X509_STORE_CTX_get_ex_data(
            store, OpenSslLib::Get().SSL_get_ex_data_X509_STORE_CTX_idx()));
        // Without a connection or a request there is no handler to ask, so the handshake is
        // refused rather than let through.
        if (ssl == nullptr) return 0;
        auto* request = static_cast<WebRequest*>(OpenSslLib::Get().SSL_CTX_get_ex_data(
            OpenSslLib::Get().SSL_get_SSL_CTX(ssl), ExDataIndex()));
        if (request == nullptr) return 0;
        X509* cert = OpenSslLib::Get().X509_STORE_CTX_get_current_cert(store);
        std::vector<std::uint8_t> der;
        // With a null output i2d_X509 only returns the encoded length; the second call below
        // writes the bytes. That call also advances the pointer it gets, hence the separate
        // variable out.
        int length = cert != nullptr ? OpenSslLib::Get().i2d_X509(cert, nullptr) : -1;
        if (length > 0) {
            der.resize(static_cast<std::size_t>(length));
            unsigned char* out = der.data();
            OpenSslLib::Get().i2d_X509(cert, &out);
        }
        // A certificate that is absent or cannot be encoded leaves der empty and is refused
        // without asking the handler.
        if (der.empty() || !request->CheckPeer(der)) {
            // Records a reason in the store, since OpenSSL's own checks passed and left no error
            // there.
            OpenSslLib::Get().X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
            return 0;
        }
        return 1;
    }

    // Called by curl with the new SSL_CTX before the handshake; self is the request given as
    // CURLOPT_SSL_CTX_DATA. Any return other than CURLE_OK fails the connection.
    static CURLcode SslContext(CURL*, void* sslContext, void* self) {
        auto* ctx = static_cast<SSL_CTX*>(sslContext);
        if (OpenSslLib::Get().SSL_CTX_set_ex_data(ctx, ExDataIndex(), self) != 1)
            return CURLE_SSL_CERTPROBLEM;
        // Keep curl's verify mode (peer verification on) and add our callback.
        OpenSslLib::Get().SSL_CTX_set_verify(
            ctx, OpenSslLib::Get().SSL_CTX_get_verify_mode(ctx) | SSL_VERIFY_PEER, &Verify);
        return CURLE_OK;
    }
};

// The constructor is private, so std::make_shared cannot reach it. The object has to live in a
// shared_ptr because Send() calls shared_from_this().
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(Method::Get, std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(Method::Head, std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, WebForm form) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(Method::Post, std::move(url)));
    request->m_form = std::move(form);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostRaw(std::string url, std::string body,
                                                std::string contentType) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(Method::Post, std::move(url)));
    // Makes CreateHandle send m_rawBody and leave m_form unread.
    request->m_rawPost = true;
    request->m_rawBody = std::move(body);
    request->m_rawContentType = std::move(contentType);
    return request;
}

WebRequest::WebRequest(Method method, std::string url) : m_method(method), m_url(std::move(url)) {}

WebRequest::~WebRequest() {
    // Only reached when no transfer holds the request any more; close what a never-run
    // set-up may have left.
    CloseFile();
    // Set only by a handle's set-up, after the library was loaded.
    if (m_headerList != nullptr)
        CurlLib::Get().slist_free_all(static_cast<curl_slist*>(m_headerList));
    if (m_mime != nullptr) CurlLib::Get().mime_free(static_cast<curl_mime*>(m_mime));
}

// Adds a line and never replaces one, so the same name set twice is sent twice. As in all setters,
// the Sent() test is a plain check before the write: set-up and Send() belong on one thread.
void WebRequest::SetHeader(std::string name, std::string value) {
    if (Sent()) return;
    m_requestHeaders.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetRange(std::int64_t first, std::int64_t last) {
    if (Sent()) return;
    // A negative first clears the range altogether. A last before first makes it open-ended: (100,
    // 50) is stored as 100 and -1, which asks for everything from byte 100.
    m_rangeFirst = first < 0 ? -1 : first;
    m_rangeLast = (first >= 0 && last >= first) ? last : -1;
}

void WebRequest::SetDownloadFile(std::string path, bool append) {
    if (Sent()) return;
    m_filePath = std::move(path);
    m_append = append;
}

void WebRequest::SetDiscardBody(bool discard) {
    if (Sent()) return;
    m_discardBody = discard;
}

void WebRequest::SetConnectTimeout(std::chrono::milliseconds timeout) {
    if (Sent()) return;
    m_connectTimeout = timeout;
}

void WebRequest::SetTimeout(std::chrono::milliseconds timeout) {
    if (Sent()) return;
    m_timeout = timeout;
}

void WebRequest::SetMaxRedirects(int count) {
    if (Sent()) return;
    // Negative counts become 0, since curl reads -1 as no limit.
    m_maxRedirects = count < 0 ? 0 : count;
}

void WebRequest::SetCaFile(std::string path) {
    if (Sent()) return;
    m_caFile = std::move(path);
}

void WebRequest::SetLowSpeedLimit(long bytesPerSecond, std::chrono::seconds duration) {
    if (Sent()) return;
    m_lowSpeedBytes = bytesPerSecond;
    m_lowSpeedTime = duration;
}

void WebRequest::SetCertificateHandler(std::shared_ptr<CertificateHandler> handler) {
    if (Sent()) return;
    m_certificateHandler = std::move(handler);
}

void WebRequest::SetCompletionCallback(CompletionCallback callback) {
    if (Sent()) return;
    m_callback = std::move(callback);
}

bool WebRequest::Send() {
    State expected = State::NotSent;
    // Only one caller can move the state from NotSent, so a request is submitted at most once. The
    // state changes before Submit, so the setters are already closed when the request is handed
    // over.
    if (!m_state.compare_exchange_strong(expected, State::Queued)) return false;
    WebRequestService::Instance().Submit(shared_from_this());
    return true;
}

WebResult WebRequest::SendAndWait() {
    // The return value is not needed: if the request was sent earlier, Wait() waits for that run
    // and its result is returned.
    Send();
    Wait();
    return m_result;
}

void WebRequest::Wait() const {
    if (!Sent() || IsDone()) return;
    WebRequestService::Instance().Wait(*this);
}

float WebRequest::GetProgress() const {
    if (IsDone()) return 1.0f;
    // The two counters are loaded separately and may come from different progress calls; the clamp
    // below keeps the quotient within 0..1. With 256 of 1024 bytes the result is 0.25.
    std::int64_t total = m_progressTotal.load(std::memory_order_relaxed);
    std::int64_t now = m_progressNow.load(std::memory_order_relaxed);
    if (total <= 0) return 0.0f;
    return std::clamp(static_cast<float>(static_cast<double>(now) / static_cast<double>(total)),
                      0.0f, 1.0f);
}

void WebRequest::Abort() {
    if (IsDone()) return;
    // Set before the state is tried, so a queued or running request carries the flag by the time
    // the service is called. OnBody, OnProgress and Finish read it.
    m_abortRequested.store(true, std::memory_order_release);
    State expected = State::NotSent;
    // Succeeds only for a request that was never sent. It ends here without the service, and a
    // later Send() returns false.
    if (m_state.compare_exchange_strong(expected, State::Done)) {
        m_result = WebResult::Aborted;
        m_error = "aborted";
        return;
    }
    WebRequestService::Instance().Abort(*this);
}

void WebRequest::Dispose() {
    // Comes first because a running transfer still appends to the body that is dropped below.
    Abort();
    m_callback = nullptr;
    // Swapping with a temporary releases the memory; clear() could keep the capacity.
    std::string().swap(m_body);
}

// The span points into m_body, so Dispose() or the end of the request invalidates it.
std::span<const std::uint8_t> WebRequest::GetBytes() const {
    return {reinterpret_cast<const std::uint8_t*>(m_body.data()), m_body.size()};
}

// A header that is present but empty looks the same as an absent one here; HasResponseHeader tells
// them apart.
std::string WebRequest::GetResponseHeader(std::string_view name) const {
    for (const auto& [key, value] : m_headers)
        if (EqualsNoCase(key, name)) return value;
    return {};
}

bool WebRequest::HasResponseHeader(std::string_view name) const {
    return std::any_of(m_headers.begin(), m_headers.end(),
                       [&](const auto& header) { return EqualsNoCase(header.first, name); });
}

std::optional<ContentRange> WebRequest::GetContentRange() const {
    if (!HasResponseHeader("Content-Range")) return std::nullopt;
    return ParseContentRange(GetResponseHeader("Content-Range"));
}

// ---------------------------------------------------------------------------------------------
// Worker side.

void* WebRequest::CreateHandle(void* share, const std::string& defaultCaFile) {
    if (m_certificateHandler && !TlsBackendIsOpenSsl()) {
        // FinishWith writes the result and the error but leaves m_state alone, so a null return
        // does not by itself make IsDone() true.
        FinishWith(WebResult::ConnectionError,
                   "a certificate handler needs libcurl built with OpenSSL");
        return nullptr;
    }
    CURL* curl = CurlLib::Get().easy_init();
    if (curl == nullptr) {
        FinishWith(WebResult::ConnectionError, "cannot create a transfer handle");
        return nullptr;
    }
    m_handle = curl;
    CurlLib::Get().easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    CurlLib::Get().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    CurlLib::Get().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for time-outs, which do not suit a transfer on a worker
    // thread.
    CurlLib::Get().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Lets whoever drives the handle get back to this request through CURLINFO_PRIVATE.
    CurlLib::Get().easy_setopt(curl, CURLOPT_PRIVATE, this);
    // curl keeps this pointer and those to this object set below, so the request must outlive the
    // handle. Finish reads the text from the buffer.
    CurlLib::Get().easy_setopt(curl, CURLOPT_ERRORBUFFER, m_curlError);
    CurlLib::Get().easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    CurlLib::Get().easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WebRequest::WriteThunk);
    CurlLib::Get().easy_setopt(curl, CURLOPT_WRITEDATA, this);
    CurlLib::Get().easy_setopt(curl, CURLOPT_HEADERFUNCTION, &WebRequest::HeaderThunk);
    CurlLib::Get().easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // curl leaves progress calls off by default. Without them GetProgress() would stay at 0 and an
    // abort would go unnoticed while no body data arrives.
    CurlLib::Get().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    CurlLib::Get().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &WebRequest::ProgressThunk);
    CurlLib::Get().easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    CurlLib::Get().easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    // A download into a file takes its body in large pieces: fewer callbacks and writes a
    // megabyte (a 512 KiB buffer measured about 9 % faster than the 16 KiB default).
    if (!m_filePath.empty()) CurlLib::Get().easy_setopt(curl, CURLOPT_BUFFERSIZE, kFileBufferSize);

    CurlLib::Get().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, m_maxRedirects > 0 ? 1L : 0L);
    CurlLib::Get().easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(m_maxRedirects));
    CurlLib::Get().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                               static_cast<long>(m_connectTimeout.count()));
    CurlLib::Get().easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeout.count()));
    // If either value is zero or less, both options stay unset and curl's speed check remains off,
    // as is its default.
    if (m_lowSpeedBytes > 0 && m_lowSpeedTime.count() > 0) {
        CurlLib::Get().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, m_lowSpeedBytes);
        CurlLib::Get().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                                   static_cast<long>(m_lowSpeedTime.count()));
    }

    // Standard certificate validation, always.
    CurlLib::Get().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate matches the host name; VERIFYPEER alone checks only
    // the chain.
    CurlLib::Get().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The request's own file wins over the service-wide one. With neither, the option is left
    // unset and curl's default store applies.
    const std::string& caFile = m_caFile.empty() ? defaultCaFile : m_caFile;
    if (!caFile.empty()) CurlLib::Get().easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    if (m_certificateHandler) {
        CurlLib::Get().easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &WebRequestTls::SslContext);
        CurlLib::Get().easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this);
        // A reused connection or resumed session would skip the handshake the handler must see.
        CurlLib::Get().easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        CurlLib::Get().easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        CurlLib::Get().easy_setopt(curl, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }

    if (share != nullptr) CurlLib::Get().easy_setopt(curl, CURLOPT_SHARE, share);
    CurlLib::Get().easy_setopt(curl, CURLOPT_COOKIEFILE,
                               "");  // cookie engine on, nothing read from disk

    // Bytes 100 and 199 give "100-199", and 100 with no last byte gives "100-". curl puts "bytes="
    // in front for HTTP.
    if (m_rangeFirst >= 0) {
        std::string range = std::to_string(m_rangeFirst) + "-";
        if (m_rangeLast >= 0) range += std::to_string(m_rangeLast);
        CurlLib::Get().easy_setopt(curl, CURLOPT_RANGE, range.c_str());  // curl copies it
    }

    curl_slist* headers = nullptr;
    auto addHeader = [&headers](const std::string& line) {
        // On failure slist_append returns null and leaves the old list intact. Assigning that null
        // would lose the list and leave it unfreed.
        curl_slist* grown = CurlLib::Get().slist_append(headers, line.c_str());
        if (grown != nullptr) headers = grown;
    };
    for (const auto& [name, value] : m_requestHeaders) addHeader(name + ": " + value);
    addHeader("Expect:");  // no 100-continue round trip before POST bodies

    switch (m_method) {
        case Method::Get:
            CurlLib::Get().easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            break;
        case Method::Head:
            CurlLib::Get().easy_setopt(curl, CURLOPT_NOBODY, 1L);
            break;
        case Method::Post:
            if (m_rawPost) {
                addHeader("Content-Type: " + m_rawContentType);
                // The size must be set before COPYPOSTFIELDS, which copies that many bytes at
                // once. Without it curl would measure the body as a C string and cut it at the
                // first zero byte.
                CurlLib::Get().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                                           static_cast<curl_off_t>(m_rawBody.size()));
                CurlLib::Get().easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, m_rawBody.data());
            } else if (m_form.IsMultipart()) {
                curl_mime* mime = CurlLib::Get().mime_init(curl);
                // curl does not take ownership of the mime structure, so it is kept here for
                // Finish to free.
                m_mime = mime;
                for (const WebForm::Field& field : m_form.GetFields()) {
                    curl_mimepart* part = CurlLib::Get().mime_addpart(mime);
                    CurlLib::Get().mime_name(part, field.name.c_str());
                    // The explicit size lets file data contain zero bytes.
                    CurlLib::Get().mime_data(part, field.value.data(), field.value.size());
                    if (!field.fileName.empty()) {
                        CurlLib::Get().mime_filename(part, field.fileName.c_str());
                        CurlLib::Get().mime_type(part, field.contentType.empty()
                                                           ? "application/octet-stream"
                                                           : field.contentType.c_str());
                    }
                }
                CurlLib::Get().easy_setopt(curl, CURLOPT_MIMEPOST, mime);
            } else {
                // This body is gone at the end of the block, so curl has to copy it. No
                // Content-Type is added here because curl sends the url-encoded type for such
                // posts by default.
                std::string body = m_form.UrlEncoded();
                CurlLib::Get().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                                           static_cast<curl_off_t>(body.size()));
                CurlLib::Get().easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
            }
            break;
    }
    // curl uses the list without copying it, so it must last for the whole transfer; Finish frees
    // it.
    m_headerList = headers;
    CurlLib::Get().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Set last, when the handle is fully configured. The early returns above leave the state as it
    // was.
    m_state.store(State::Running, std::memory_order_release);
    return curl;
}

// curl compares the returned count with the bytes it passed in. A smaller one stops the transfer
// with CURLE_WRITE_ERROR.
std::size_t WebRequest::WriteThunk(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<WebRequest*>(self)->OnBody(data, size * count);
}

std::size_t WebRequest::HeaderThunk(char* data, std::size_t size, std::size_t count, void* self) {
    static_cast<WebRequest*>(self)->OnHeaderLine(data, size * count);
    // Always the full count, so a header line never stops the transfer, not even one that
    // OnHeaderLine ignores.
    return size * count;
}

int WebRequest::ProgressThunk(void* self, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t,
                              std::int64_t) {
    // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<WebRequest*>(self)->OnProgress(dlTotal, dlNow);
}

void WebRequest::OnHeaderLine(const char* data, std::size_t size) {
    // The data has no terminating zero, hence the view with its size. Trimming removes the line
    // end, so the blank line that closes the headers becomes empty and is skipped.
    std::string_view line = Trim(std::string_view(data, size));
    if (line.empty()) return;
    if (line.size() > 5 && line.substr(0, 5) == "HTTP/") {
        // A new response (after a redirect or an interim 1xx): start its headers afresh.
        m_headers.clear();
        // The next response may need another place for its body, so the choice is made again at
        // its first body bytes.
        m_sink = Sink::Undecided;
        std::size_t blank = line.find(' ');
        // "HTTP/1.1 206 Partial Content" gives 206: atol starts after the first blank and stops at
        // the next one. A status line without a blank counts as 0.
        m_liveCode = blank == std::string_view::npos ? 0 : std::atol(line.data() + blank + 1);
        return;
    }
    // Splits at the first colon, so later ones stay in the value: "X-Time: 10:20" gives "X-Time"
    // and "10:20".
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    m_headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                           std::string(Trim(line.substr(colon + 1))));
}

// Runs when the first body bytes arrive, by which time the status and headers are known. It
// returns false only when the target file cannot be opened, and OnBody then stops the transfer.
bool WebRequest::ChooseSink() {
    if (m_discardBody) {
        m_sink = Sink::Discard;
        return true;
    }
    if (m_filePath.empty()) {
        m_sink = Sink::Memory;
        return true;
    }
    long code = m_liveCode;  // 0 for file://
    bool storable = code == 0 || (code >= 200 && code < 300);
    // Only the range asked for may reach the file: a resumed download appends it, and a wrong
    // range fails the request anyway.
    if (storable && !RangeMismatch(code).empty()) storable = false;
    if (!storable) {
        m_sink = Sink::Memory;
        return true;
    }
    if (m_file == nullptr) {
        // An append writes straight to the target. Otherwise the temporary file lies in the same
        // directory, which keeps the later move within one file system, and "wb" empties any
        // leftover from an earlier run.
        std::string target = m_append ? m_filePath : m_filePath + kTempSuffix;
        m_file = std::fopen(target.c_str(), m_append ? "ab" : "wb");
        if (m_file == nullptr) {
            m_writeError = "cannot open " + target + ": " + std::strerror(errno);
            return false;
        }
    }
    m_sink = Sink::File;
    return true;
}

// Used twice: ChooseSink asks before the first body bytes, and Finish turns the returned text into
// the final error.
std::string WebRequest::RangeMismatch(long code) const {
    // Applies to http(s) answers that carry a body for a ranged request; file:// reads (code 0)
    // and error statuses are judged elsewhere.
    if (m_rangeFirst < 0 || code < 200 || code >= 300) return {};
    std::string asked = "bytes=" + std::to_string(m_rangeFirst) + "-" +
                        (m_rangeLast >= 0 ? std::to_string(m_rangeLast) : std::string());
    if (code != 206) {
        return "range not honoured: asked " + asked + ", the server answered HTTP " +
               std::to_string(code) + (code == 200 ? " with the whole file" : "");
    }
    std::string header = GetResponseHeader("Content-Range");
    std::optional<ContentRange> range = ParseContentRange(header);
    bool fits = range && !range->IsUnsatisfied() && range->first == m_rangeFirst;
    // For a file of 1000 bytes, asking for 900-1999 may bring "bytes 900-999/1000". Here total is
    // 1000, 1999 lies past it and last is 999, so the answer fits. With an unknown total
    // (negative) only the exact last byte is accepted.
    if (fits && m_rangeLast >= 0) {
        // A last byte past the end of the file is cut to the file's last byte by the server.
        bool clamped =
            range->total >= 0 && m_rangeLast >= range->total && range->last == range->total - 1;
        fits = range->last == m_rangeLast || clamped;
    }
    if (fits) return {};
    return "range not honoured: asked " + asked + ", the server answered HTTP 206 " +
           (HasResponseHeader("Content-Range") ? "with Content-Range: " + header
                                               : std::string("without Content-Range"));
}

std::size_t WebRequest::OnBody(const char* data, std::size_t size) {
    // Returning 0 for data makes curl report a write error; Finish looks at the abort flag first
    // and so still reports Aborted.
    if (m_abortRequested.load(std::memory_order_acquire)) return 0;
    if (m_sink == Sink::Undecided && !ChooseSink()) return 0;
    switch (m_sink) {
        case Sink::File:
            // fwrite buffers, so a full disk may show up only in a later call or when CloseFile
            // flushes.
            if (std::fwrite(data, 1, size, m_file) != size) {
                m_writeError = "cannot write " + m_filePath + ": " + std::strerror(errno);
                return 0;
            }
            break;
        case Sink::Memory:
            m_body.append(data, size);
            break;
        case Sink::Discard:
        case Sink::Undecided:
            break;
    }
    // Counts dropped bytes too, so GetBytesReceived() moves even when the body is discarded.
    m_received.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    return size;
}

int WebRequest::OnProgress(std::int64_t total, std::int64_t now) {
    m_progressTotal.store(total, std::memory_order_relaxed);
    m_progressNow.store(now, std::memory_order_relaxed);
    return m_abortRequested.load(std::memory_order_acquire) ? 1 : 0;
}

bool WebRequest::CheckPeer(const std::vector<std::uint8_t>& der) {
    if (m_peerChecked) return !m_peerRejected;
    m_peerChecked = true;
    m_peerRejected = !m_certificateHandler->ValidateCertificate(der);
    return !m_peerRejected;
}

void WebRequest::CloseFile() {
    if (m_file == nullptr) return;
    // fclose writes out what is still buffered and can fail for that reason. An earlier write
    // error is kept, as it names the first cause.
    if (std::fclose(m_file) != 0 && m_writeError.empty())
        m_writeError = "cannot write " + m_filePath + ": " + std::strerror(errno);
    // Cleared even when fclose failed, because the stream may not be used again. A second call,
    // such as the destructor's, then does nothing.
    m_file = nullptr;
}

void WebRequest::FinishWith(WebResult result, std::string error) {
    m_result = result;
    m_error = std::move(error);
}

void WebRequest::Finish(int curlCode, void* handle) {
    auto* curl = static_cast<CURL*>(handle);
    auto code = static_cast<CURLcode>(curlCode);
    // Without a handle the status, length and URL keep their initial values.
    if (curl != nullptr) {
        long status = 0;
        CurlLib::Get().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        m_responseCode = status;
        curl_off_t length = -1;
        if (CurlLib::Get().easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
            CURLE_OK)
            m_contentLength = length;
        char* effective = nullptr;
        // The string belongs to the handle, so it is copied while the handle still exists.
        if (CurlLib::Get().easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
            effective)
            m_effectiveUrl = effective;
        long connects = 0;
        CurlLib::Get().easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
        m_newConnections = connects;
    }
    // Closed before the verdict, since the last buffered bytes may fail to reach the disk, and
    // before the move below, since some platforms refuse to rename an open file.
    CloseFile();
    // Only the case where curl saw no error but closing failed. Write errors during the transfer
    // arrive as CURLE_WRITE_ERROR below.
    bool closeFailed = code == CURLE_OK && !m_writeError.empty();

    // curl's buffer holds the more specific message; when it is empty, the general text for the
    // code is used.
    std::string detail = m_curlError[0] != '\0' ? std::string(m_curlError)
                                                : std::string(CurlLib::Get().easy_strerror(code));
    // The abort flag outranks curl's code: a transfer that completed just as Abort() came is still
    // reported as Aborted.
    if (m_abortRequested.load(std::memory_order_acquire)) {
        FinishWith(WebResult::Aborted, "aborted");
    } else if (closeFailed) {
        FinishWith(WebResult::DataProcessingError, m_writeError);
    } else {
        switch (code) {
            case CURLE_OK:
                // curl is not told to fail on HTTP errors, so a 404 also ends with CURLE_OK and is
                // sorted out here, with its body kept.
                if (m_responseCode >= 400) {
                    FinishWith(WebResult::ProtocolError,
                               "HTTP error " + std::to_string(m_responseCode));
                } else if (std::string mismatch = RangeMismatch(m_responseCode);
                           !mismatch.empty()) {
                    FinishWith(WebResult::RangeNotHonoured, std::move(mismatch));
                } else {
                    FinishWith(WebResult::Success, {});
                }
                break;
            case CURLE_OPERATION_TIMEDOUT:
                FinishWith(WebResult::Timeout, detail);
                break;
            case CURLE_WRITE_ERROR:
                // m_writeError is set when opening or writing the file failed and says more than
                // curl's general message.
                FinishWith(WebResult::DataProcessingError,
                           m_writeError.empty() ? detail : m_writeError);
                break;
            case CURLE_ABORTED_BY_CALLBACK:
                FinishWith(WebResult::Aborted, "aborted");
                break;
            default:
                // A refusal by the handler reaches curl as a failed handshake, so the flag is
                // needed to name the real cause.
                if (m_peerRejected)
                    FinishWith(WebResult::ConnectionError,
                               "server certificate refused by the certificate handler");
                else
                    FinishWith(WebResult::ConnectionError, detail);
                break;
        }
    }

    // Settle the target file: a fresh download replaces the file only when it succeeded.
    if (!m_filePath.empty() && !m_append) {
        std::error_code ec;
        std::string temp = m_filePath + kTempSuffix;
        // Success with Sink::File means the temporary file holds the body. Sink::Undecided means
        // OnBody chose nothing for the last response, as with an empty body, so there is nothing
        // to move.
        if (m_result == WebResult::Success && m_sink == Sink::File) {
            std::filesystem::rename(temp, m_filePath, ec);
            if (ec) {
                std::filesystem::remove(temp, ec);
                FinishWith(WebResult::DataProcessingError,
                           "cannot move the download to " + m_filePath + ": " + ec.message());
            }
        } else if (m_result == WebResult::Success && m_sink == Sink::Undecided &&
                   m_method != Method::Head && !m_discardBody &&
                   (m_responseCode == 0 || (m_responseCode >= 200 && m_responseCode < 300))) {
            // An empty body still makes an (empty) file.
            std::FILE* empty = std::fopen(m_filePath.c_str(), "wb");
            if (empty == nullptr)
                FinishWith(WebResult::DataProcessingError,
                           "cannot open " + m_filePath + ": " + std::strerror(errno));
            else
                std::fclose(empty);
        } else if (m_sink == Sink::File || m_result != WebResult::Success) {
            // Drops a partial download and leaves the old target as it was. Nothing may have been
            // opened; removing a file that does not exist is not an error here.
            std::filesystem::remove(temp, ec);
        }
    }

    // Both free functions accept null. The pointers are cleared afterwards so that the destructor
    // does not free them again.
    CurlLib::Get().slist_free_all(static_cast<curl_slist*>(m_headerList));
    m_headerList = nullptr;
    CurlLib::Get().mime_free(static_cast<curl_mime*>(m_mime));
    m_mime = nullptr;
    // Only forgets the handle; it is not cleaned up here.
    m_handle = nullptr;
}

}  // namespace kiln::engine
