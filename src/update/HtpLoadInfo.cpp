#include "update/HtpLoadInfo.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/web/WebRequest.h"

namespace Core {

namespace fs = std::filesystem;
using kiln::engine::WebRequest;
using kiln::engine::WebResult;

namespace {

// How often a running request is looked at for progress and stop requests.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// Pause before the next attempt after a request failed without an answer.
constexpr auto kRetryWait = std::chrono::seconds(2);
// Time-out for the connection of a part request; the body is watched by the idle watchdog.
constexpr auto kConnectTimeout = std::chrono::seconds(10);

}  // namespace

WebLoaderEX::HtpLoadInfo::HtpLoadInfo(std::shared_ptr<const Clock> clock)
    : m_clock(std::move(clock)) {}

WebLoaderEX::HtpLoadInfo::~HtpLoadInfo() {
    Clear();
}

std::int64_t WebLoaderEX::HtpLoadInfo::Now() const {
    return GetNowTime(*m_clock);
}

void WebLoaderEX::HtpLoadInfo::Init(const std::string& url, const std::string& savePartPath,
                                    std::int64_t partStat, std::int64_t partEnd,
                                    std::int64_t totalSize1, std::int32_t buffSize,
                                    std::int32_t writeSleep, std::int64_t fileSize) {
    partUrl = url;
    savePath = savePartPath;
    start = partStat;
    m_firstByte = partStat;
    end = partEnd;
    totalSize = totalSize1;
    m_fileSize = fileSize;
    _bufferSize = buffSize;
    m_writeSleep = writeSleep;
    curSize.store(0);
    error.clear();
    errorFlag.clear();
    errorFlagType.clear();
    isPaused = false;
    isInited = true;
    m_stop.store(false);
    loadTime.store(Now());
    curStatus.store(WebLoadStatus::Inited, std::memory_order_release);
}

bool WebLoaderEX::HtpLoadInfo::StartTask() {
    if (m_hasTask) return false;
    m_hasTask = true;
    m_task = std::thread([this] { RequestDownLoadFile(); });
    return true;
}

void WebLoaderEX::HtpLoadInfo::Fail(std::string type, std::string flag, std::string message) {
    errorFlagType = std::move(type);
    errorFlag = std::move(flag);
    error = std::move(message);
    curStatus.store(WebLoadStatus::Error, std::memory_order_release);
}

void WebLoaderEX::HtpLoadInfo::Finish(WebLoadStatus status) {
    curStatus.store(status, std::memory_order_release);
}

bool WebLoaderEX::HtpLoadInfo::WaitForRetry() {
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, kRetryWait, [this] { return Stopped(); });
}

void WebLoaderEX::HtpLoadInfo::RequestDownLoadFile() {
    if (GetCurStatus() != WebLoadStatus::Inited) return;

    // The part file: resume what it holds, or start it empty.
    std::int64_t offset = 0;
    try {
        fs::path path(savePath);
        if (fs::exists(path)) {
            offset = static_cast<std::int64_t>(fs::file_size(path));
            // More bytes than the part can hold: these are not this part's bytes.
            if (offset > totalSize) {
                fs::resize_file(path, 0);
                offset = 0;
            }
        } else {
            if (path.has_parent_path()) fs::create_directories(path.parent_path());
            std::ofstream create(path, std::ios::binary);
            if (!create) throw std::runtime_error("cannot create " + savePath);
        }
    } catch (const std::exception& e) {
        Fail("ioError", " == RequestDownLoadFile ReadFile == ", e.what());
        return;
    }

    curSize.store(offset);
    start += offset;
    if (curSize.load() >= totalSize || start > end) {
        Finish(WebLoadStatus::Done);
        OnLoaded();
        return;
    }

    curStatus.store(WebLoadStatus::WaitNet, std::memory_order_release);
    bool statusFailure = false;
    std::string lastStatus;
    std::string lastFailure;
    try {
        for (int attempt = 0; attempt < reConnect; ++attempt) {
            if (Stopped()) return;
            switch (RunAttempt(offset, lastStatus, lastFailure)) {
                case Attempt::Finished:
                case Attempt::Stopped:
                    return;
                case Attempt::StatusFailure:
                    statusFailure = true;
                    break;
                case Attempt::Failure:
                    if (attempt + 1 < reConnect && !WaitForRetry()) return;
                    break;
            }
        }
    } catch (const std::exception& e) {
        Fail("ioError", " == RequestDownLoadFile SendAsync " + savePath + " == ", e.what());
        return;
    }
    if (statusFailure && !Stopped()) {
        Fail("netError",
             " == HttpResponseMessage SendAsync " + savePath + " " + lastStatus + " == ",
             lastFailure);
    }
    // Every attempt failed without an answer: the part stays waiting and the loader's idle
    // watchdog ends the download.
}

bool WebLoaderEX::HtpLoadInfo::ReplyFits(long code, const WebRequest& request,
                                         std::int64_t offset) const {
    bool wholeFile = m_firstByte == 0 && totalSize == m_fileSize;
    if (code == 206) {
        auto range = request.GetContentRange();
        return range && !range->IsUnsatisfied() && range->first == start &&
               range->last == std::min(end, m_fileSize - 1) &&
               (range->total < 0 || range->total == m_fileSize);
    }
    // A whole body is right only where the whole file was asked for from its first byte.
    if (code == 200) {
        std::int64_t length = request.GetContentLength();
        return wholeFile && offset == 0 && (length < 0 || length == totalSize);
    }
    return false;
}

WebLoaderEX::HtpLoadInfo::Attempt WebLoaderEX::HtpLoadInfo::RunAttempt(std::int64_t offset,
                                                                       std::string& lastStatus,
                                                                       std::string& lastFailure) {
    const bool wholeFile = m_firstByte == 0 && totalSize == m_fileSize;
    auto request = WebRequest::Get(partUrl);
    if (wholeFile && offset == 0) {
        // Any complete answer will do here, also a server's 200 that ignores ranges.
        request->SetHeader("Range", "bytes=0-" + std::to_string(end));
    } else {
        // The web layer stores only the asked range (a 206 with that Content-Range) into the
        // file; any other answer ends as RangeNotHonoured.
        request->SetRange(start, end);
    }
    request->SetDownloadFile(savePath, true);
    request->SetConnectTimeout(kConnectTimeout);
    if (!request->Send()) throw std::runtime_error("request not sent");

    const std::int64_t remaining = totalSize - offset;
    std::int64_t seen = 0;
    bool overflow = false;
    while (!request->IsDone()) {
        std::int64_t received = request->GetBytesReceived();
        if (received != seen) {
            seen = received;
            loadTime.store(Now());
            if (received <= remaining) curSize.store(offset + received);
        }
        // More than the range can hold: a body that does not fit, kept in memory by the web
        // layer. Stop it before it grows.
        if (received > remaining) {
            overflow = true;
            request->Abort();
            break;
        }
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, kPollInterval, [this] { return Stopped(); })) {
            lock.unlock();
            request->Abort();
            return Attempt::Stopped;
        }
    }

    const long code = request->GetResponseCode();
    const WebResult result = request->GetResult();
    if (result == WebResult::Aborted && !overflow) {
        if (Stopped()) return Attempt::Stopped;
        lastFailure = request->GetError();
        return Attempt::Failure;
    }

    if (code >= 200 && code < 300) {
        curStatus.store(WebLoadStatus::Loading, std::memory_order_release);
        std::int64_t size = GetExistingFileSize(savePath);
        // The web layer reports a 2xx that is not the range it asked for as RangeNotHonoured
        // and has then stored nothing; such a reply never fits.
        bool fits = !overflow && result != WebResult::RangeNotHonoured &&
                    ReplyFits(code, *request, offset) && size <= totalSize;
        if (!fits) {
            // Never keep bytes that are not the asked range. A server that sends the whole
            // file for a resumed whole-file part does not do ranges: start that part over.
            std::int64_t keep = (code == 200 && wholeFile) ? 0 : offset;
            if (size > keep) fs::resize_file(savePath, static_cast<std::uintmax_t>(keep));
            curSize.store(keep);
            std::string reply =
                code == 206 ? "PartialContent " + request->GetResponseHeader("Content-Range")
                            : StatusName(code);
            Fail("netError", " == HttpResponseMessage Range " + savePath + " " + reply + " == ",
                 "the reply does not match bytes " + std::to_string(start) + "-" +
                     std::to_string(end));
            return Attempt::Finished;
        }
        curSize.store(size);
        loadTime.store(Now());
        if (result != WebResult::Success) {
            // The body broke off or could not be written; what arrived stays for a resume.
            Fail("", "", request->GetError());
        } else if (size >= totalSize) {
            Finish(WebLoadStatus::Done);
            OnLoaded();
        } else {
            Fail("", "", "serverStream is not can read in load file ");
        }
        return Attempt::Finished;
    }

    if (code == 416) {
        // Complete only when the server names the file's length and the part file is full.
        auto range = request->GetContentRange();
        if (range && range->IsUnsatisfied() && range->total == m_fileSize &&
            GetExistingFileSize(savePath) == totalSize) {
            curSize.store(totalSize);
            Finish(WebLoadStatus::Done);
            OnLoaded();
            return Attempt::Finished;
        }
    }
    if (code != 0) {
        lastStatus = StatusName(code);
        return Attempt::StatusFailure;
    }
    lastFailure = request->GetError();
    return Attempt::Failure;
}

void WebLoaderEX::HtpLoadInfo::OnLoaded() {
    // Nothing of the transfer is kept once the part is complete.
    std::string().swap(error);
}

bool WebLoaderEX::HtpLoadInfo::CheckLoaded() {
    if (curSize.load() >= totalSize) {
        Finish(WebLoadStatus::Done);
        return true;
    }
    return false;
}

void WebLoaderEX::HtpLoadInfo::Clear() {
    try {
        {
            std::lock_guard lock(m_mutex);
            m_stop.store(true, std::memory_order_release);
        }
        m_wake.notify_all();
        if (m_task.joinable()) {
            if (m_task.get_id() == std::this_thread::get_id())
                m_task.detach();
            else
                m_task.join();
        }
    } catch (const std::exception& e) {
        Log().Write(ServiceLogSink::kError, std::string("WebLoader.Clear,msg=") + e.what());
    }
    m_hasTask = false;
    isInited = false;
    error.clear();
}

}  // namespace Core
