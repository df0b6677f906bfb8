#include "update/WebLoaderEX.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "core/Threader.h"
#include "engine/web/WebRequest.h"
#include "update/HtpLoadInfo.h"

namespace Core {

namespace fs = std::filesystem;
using kiln::engine::WebRequest;
using kiln::engine::WebResult;

namespace {

constexpr std::int64_t kMiB = 1048576;
constexpr std::int64_t kProgressInMiB = 2147483648LL;  // 2^31
constexpr auto kHeadTimeout = std::chrono::seconds(10);

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int32_t SystemMemoryMB() {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(pages) * pageSize / kMiB);
}

std::int32_t SystemProcessorCount() {
    unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<std::int32_t>(count);
}

// True when a comma-separated Accept-Ranges value names the "bytes" unit.
bool AcceptsBytes(std::string_view value) {
    while (!value.empty()) {
        std::size_t comma = value.find(',');
        std::string_view item = value.substr(0, comma);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        if (item.size() == 5) {
            std::string lower(item);
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == "bytes") return true;
        }
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

const char* ReasonPhrase(long code) {
    switch (code) {
        case 100:
            return "Continue";
        case 101:
            return "Switching Protocols";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 203:
            return "Non-Authoritative Information";
        case 204:
            return "No Content";
        case 205:
            return "Reset Content";
        case 206:
            return "Partial Content";
        case 300:
            return "Multiple Choices";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 305:
            return "Use Proxy";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Request Entity Too Large";
        case 414:
            return "Request Uri Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Requested Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 421:
            return "Misdirected Request";
        case 422:
            return "Unprocessable Entity";
        case 423:
            return "Locked";
        case 424:
            return "Failed Dependency";
        case 426:
            return "Upgrade Required";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 451:
            return "Unavailable For Legal Reasons";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "Http Version Not Supported";
        case 507:
            return "Insufficient Storage";
        case 508:
            return "Loop Detected";
        case 511:
            return "Network Authentication Required";
        default:
            return nullptr;
    }
}

}  // namespace

WebLoaderEX::WebLoaderEX()
    : m_clock(std::make_shared<const Clock>(SteadySeconds)),
      m_memoryMB(SystemMemoryMB()),
      m_processorCount(SystemProcessorCount()) {}

WebLoaderEX::~WebLoaderEX() {
    std::lock_guard lock(lockObj);
    for (auto& [key, part] : m_LoadInfoDic) part->Clear();
    m_LoadInfoDic.clear();
    CloseMerge(true);
}

ServiceLogSink& WebLoaderEX::Log() {
    static ServiceLogSink sink;
    return sink;
}

std::int64_t WebLoaderEX::GetNowTime(const Clock& clock) {
    return static_cast<std::int64_t>(std::floor(clock()));
}

std::int64_t WebLoaderEX::Now() const {
    return GetNowTime(*m_clock);
}

void WebLoaderEX::SetClock(Clock clock) {
    std::lock_guard lock(lockObj);
    m_clock = std::make_shared<const Clock>(clock ? std::move(clock) : Clock(SteadySeconds));
}

void WebLoaderEX::SetDeviceInfo(std::int32_t memoryMB, std::int32_t processorCount) {
    std::lock_guard lock(lockObj);
    m_memoryMB = memoryMB;
    m_processorCount = processorCount;
}

std::int64_t WebLoaderEX::GetExistingFileSize(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

std::string WebLoaderEX::StatusName(long code) {
    const char* phrase = ReasonPhrase(code);
    if (phrase == nullptr) return std::to_string(code);
    std::string name;
    bool capital = true;
    for (const char* c = phrase; *c != '\0'; ++c) {
        if (*c == ' ' || *c == '-') {
            capital = true;
            continue;
        }
        name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        capital = false;
    }
    return name;
}

WebLoadStatus WebLoaderEX::GetPartStatus(std::int32_t key) const {
    std::lock_guard lock(lockObj);
    auto found = m_LoadInfoDic.find(key);
    return found == m_LoadInfoDic.end() ? WebLoadStatus::None : found->second->GetCurStatus();
}

void WebLoaderEX::LoadAssets(const std::string& url, const std::string& savePath,
                             CompleteCallback onComplete, std::int32_t bufferSize,
                             std::int32_t loadGap, std::int32_t sleep, bool force,
                             std::int32_t maxNumC) {
    std::lock_guard lock(lockObj);
    // Tuning by the device's memory: weaker devices get smaller buffers, longer write pauses
    // and fewer parts.
    const std::int32_t b = bufferSize;
    const std::int32_t s = sleep;
    const std::int32_t m = m_memoryMB;
    const std::int32_t strongSleep = s >= 1 ? std::max(s / 10, 1) : 0;
    std::int32_t buff = 10 * b;
    std::int32_t wait = strongSleep;
    std::int32_t maxNum = 5;
    if (force) {
        buff = b;
        wait = s;
        maxNum = maxNumC;
    } else if (m >= 1 && m <= 1900) {
        buff = 2 * b;
        wait = std::max(s / 2, 15);
        maxNum = 3;
    } else if (m >= 1901 && m <= 2300) {
        buff = 3 * b;
        wait = std::max(s / 4, 10);
        maxNum = 3;
    } else if (m >= 2301 && m <= 2700) {
        buff = 6 * b;
        wait = s >= 4 ? std::max(s / 5, 1) : 5 * s;
        maxNum = 4;
    } else if (m >= 2701 && m <= 3000) {
        wait = s >= 1 ? std::max(s / 8, 1) : 0;
        maxNum = 5;
    } else if (m >= 3001 && m <= 4000) {
        maxNum = 5;
    } else if (m >= 4001 && m <= 20000) {
        maxNum = 6;
    } else if (m >= 20001 && m <= 40000) {
        maxNum = 5;
    } else if (m > 40000) {
        maxNum = 7;
    }
    if (maxNum < 1)
        throw std::invalid_argument("WebLoaderEX:LoadAssets() maxNum must be 1 or more, got " +
                                    std::to_string(maxNum));

    m_url = url;
    m_savePtah = savePath;
    _onComplete = std::move(onComplete);
    _loadGap = loadGap;
    readSleep = sleep;
    _isDone = false;
    _isLoading = true;
    _curStatus = WebLoadStatus::Inited;
    _buffSize = buff;
    writeSleep = wait;
    m_maxSegments = std::clamp(m_processorCount, 1, maxNum);
    needSegment = m_maxSegments > 1;

    Log().Write(ServiceLogSink::kWarning, "LoadAssets maxNum : " + std::to_string(maxNum) +
                                              " _buffSize : " + std::to_string(_buffSize) +
                                              "  writeSleep : " + std::to_string(writeSleep) +
                                              " sleep : " + std::to_string(s));
    Log().Write(ServiceLogSink::kWarning, "LoadAssets systemMemorySize : " + std::to_string(m));
    Log().Write(ServiceLogSink::kWarning,
                "LoadAssets processorCount : " + std::to_string(m_processorCount));
}

void WebLoaderEX::Step() {
    std::lock_guard lock(lockObj);
    if (!_isLoading) return;
    if (CheckError()) return;
    if (_curStatus == WebLoadStatus::Inited) {
        FPointAndMulDown();
        return;
    }
    if (_isDone) {
        Close();
        _isLoading = false;
        OnComplete(true);
        return;
    }
    if (_curStatus == WebLoadStatus::Loading) {
        if (CheckTimeOut()) return;
        if (CheckLoadDone()) return;
        for (auto& [key, part] : m_LoadInfoDic) {
            if (part->GetCurStatus() == WebLoadStatus::Inited) part->StartTask();
        }
        ReportProgress();
    } else if (_curStatus == WebLoadStatus::MulPartFile) {
        _MulAllPartFiles();
    }
}

void WebLoaderEX::ThreadRun() {
    for (;;) {
        {
            std::lock_guard lock(lockObj);
            if (m_url.empty()) return;
            Step();
        }
        if (!Threader::SleepFor(std::chrono::milliseconds(std::max(readSleep, 0)))) return;
    }
}

void WebLoaderEX::Pause(bool val) {
    std::lock_guard lock(lockObj);
    if (_curStatus == WebLoadStatus::MulPartFile) return;
    if (val == !_isLoading) return;
    if (val) {
        _isLoading = false;
        Close();
    } else {
        _isLoading = true;
        Close();
        _curStatus = WebLoadStatus::Inited;
    }
}

void WebLoaderEX::Clear() {
    std::lock_guard lock(lockObj);
    for (auto& [key, part] : m_LoadInfoDic) part->Clear();
    m_LoadInfoDic.clear();
    CloseMerge(true);
    ClearError();
    _isLoading = false;
    m_url.clear();
    m_savePtah.clear();
    OnUpdateProcess = nullptr;
    OnUpdateError = nullptr;
}

void WebLoaderEX::OnComplete(bool flag) {
    // The callback may Clear() this loader; keep it alive while it runs.
    CompleteCallback callback = _onComplete;
    if (callback) callback(flag);
}

void WebLoaderEX::OnError(const std::string& type, const std::string& text,
                          const std::string& message) {
    m_error = " --- webLoader --- " + type + ":" + text + message;
    m_errorType = type;
    _isDone = true;
}

void WebLoaderEX::ClearError() {
    m_error.reset();
    m_errorType.clear();
}

bool WebLoaderEX::CheckError() {
    const std::int64_t now = Now();
    if (m_error && m_resertDuration == 0) {
        m_resertDuration = now + m_maxResertDuration;
        m_resertFlag = m_maxResrtFlag;
    }
    std::int64_t left = m_resertDuration - now;
    if (m_resertDuration != 0 && left < 1) m_resertDuration = 0;

    if (!m_error) {
        for (auto& [key, part] : m_LoadInfoDic) {
            if (part->GetCurStatus() == WebLoadStatus::Error) {
                OnError(part->GetErrorFlagType(), "- loadInfo error -" + part->GetErrorFlag(),
                        part->GetError());
                return true;
            }
        }
        return false;
    }

    --m_resertFlag;
    if (m_resertFlag >= 0 && _curStatus != WebLoadStatus::MulPartFile) {
        Log().Write(ServiceLogSink::kError, " isCanResert curCutDownTime is " +
                                                std::to_string(left) +
                                                " and Load File is Error : " + *m_error);
        Close();
        _isDone = false;
        _curStatus = WebLoadStatus::Inited;
        ClearError();
        return true;
    }

    // The final report, after _loadGap further steps.
    if (_errorDelay++ >= std::max(_loadGap, 0)) {
        _errorDelay = 0;
        std::string text = m_errorType + *m_error;
        ErrorCallback onError = OnUpdateError;
        if (onError) onError(text);
        Close();
        ClearError();
        _isLoading = false;
        OnComplete(false);
    }
    return true;
}

bool WebLoaderEX::CheckTimeOut() {
    if (m_LoadInfoDic.empty()) return false;
    const std::int64_t now = Now();
    bool idle = true;
    std::int64_t idleSeconds = 0;
    for (auto& [key, part] : m_LoadInfoDic) {
        std::int64_t last = part->GetLoadTime();
        idleSeconds = now - last;
        if (last < 1 || idleSeconds <= kIdleSeconds) idle = false;
    }
    if (!idle) return false;
    OnError("netError", " load file is time out " + std::to_string(idleSeconds), "");
    return true;
}

void WebLoaderEX::FPointAndMulDown() {
    _curStatus = WebLoadStatus::WaitReauest;
    try {
        auto head = WebRequest::Head(m_url);
        head->SetConnectTimeout(kHeadTimeout);
        head->SetTimeout(kHeadTimeout);
        WebResult result = head->SendAndWait();
        long code = head->GetResponseCode();
        if (code != 0 && (code < 200 || code >= 300)) {
            OnError("netError",
                    "-- FPointAndMulDown request is Error : " + StatusName(code) + " --", "");
            return;
        }
        if (result != WebResult::Success) throw std::runtime_error(head->GetError());
        std::int64_t length = head->GetContentLength();
        if (length < 0) {
            // Without the length there is nothing to split, resume or check the result against.
            OnError("netError", "-- FPointAndMulDown request is Error : NoContentLength --", "");
            return;
        }
        m_totalSize = length;
        if (!AcceptsBytes(head->GetResponseHeader("Accept-Ranges"))) needSegment = false;

        if (fs::exists(m_savePtah) && GetExistingFileSize(m_savePtah) == m_totalSize) {
            _curStatus = WebLoadStatus::Done;
            _isDone = true;
            return;
        }

        std::map<std::int32_t, std::shared_ptr<HtpLoadInfo>> plan;
        if (needSegment) {
            std::int64_t n = (m_totalSize / kMiB) / std::max(cMMulFlag, 1);
            n = std::clamp<std::int64_t>(n, 1, m_maxSegments);
            const std::int64_t p = m_totalSize / n;
            m_numSegments = static_cast<std::int32_t>(n);
            for (std::int32_t i = 0; i < m_numSegments; ++i) {
                const bool last = i == m_numSegments - 1;
                const std::int64_t first = i * p;
                const std::int64_t end = last ? m_totalSize : first + p - 1;
                const std::int64_t size = last ? m_totalSize - first : p;
                auto part = std::make_shared<HtpLoadInfo>(m_clock);
                part->Init(m_url, m_savePtah + ".part" + std::to_string(i), first, end, size,
                           _buffSize, writeSleep, m_totalSize);
                plan.emplace(i, std::move(part));
            }
        } else {
            // One stream for the whole file, into a file of its own that replaces the target
            // only once it is complete.
            m_numSegments = 1;
            auto part = std::make_shared<HtpLoadInfo>(m_clock);
            part->Init(m_url, m_savePtah + ".part", 0, m_totalSize, m_totalSize, _buffSize,
                       writeSleep, m_totalSize);
            plan.emplace(1, std::move(part));
        }
        for (auto& [key, part] : plan) m_LoadInfoDic.emplace(key, std::move(part));
        _curStatus = WebLoadStatus::Loading;
    } catch (const std::exception& e) {
        OnError("ioError", "-- FPointAndMulDown --", e.what());
    }
}

bool WebLoaderEX::CheckLoadDone() {
    if (m_LoadInfoDic.empty()) return false;
    for (auto& [key, part] : m_LoadInfoDic) {
        if (part->GetCurStatus() != WebLoadStatus::Done) return false;
    }
    if (needSegment) {
        _curStatus = WebLoadStatus::MulPartFile;
        mulIndex = 0;
        try {
            m_mulBuffer.resize(static_cast<std::size_t>(kMergeBufferSize));
        } catch (const std::bad_alloc& e) {
            OnError("ioError", "- mul all loadfile1 -", e.what());
        }
        return true;
    }
    // The single stream is complete: it becomes the target.
    const std::string& partPath = m_LoadInfoDic.begin()->second->GetSavePath();
    std::error_code ec;
    std::int64_t size = GetExistingFileSize(partPath);
    if (size != m_totalSize) {
        OnError("ioError", "- mul all loadfile2 -",
                "length " + std::to_string(size) + " of " + std::to_string(m_totalSize));
        return true;
    }
    fs::rename(partPath, m_savePtah, ec);
    if (ec) {
        OnError("ioError", "- mul all loadfile2 -", ec.message());
        return true;
    }
    _isDone = true;
    return true;
}

void WebLoaderEX::_MulAllPartFiles() {
    try {
        const auto parts = static_cast<std::int32_t>(m_LoadInfoDic.size());
        const std::string mergePath = m_savePtah + ".merge";
        if (mulIndex < 0 || mulIndex > parts || (mulIndex == parts && !_destinationStream))
            throw std::runtime_error("no part " + std::to_string(mulIndex));
        if (mulIndex == 0 && _destinationStream == nullptr) {
            // The first part is the merge's beginning already: it becomes the merge file (one
            // step), and the other parts are appended to it. Not opened for appending: the
            // kernel copy refuses such a file; the position is set to its end instead.
            const std::string first = m_LoadInfoDic.begin()->second->GetSavePath();
            fs::remove(mergePath);
            fs::rename(first, mergePath);
            _destinationStream = std::fopen(mergePath.c_str(), "r+b");
            if (_destinationStream == nullptr ||
                ::lseek(fileno(_destinationStream), 0, SEEK_END) < 0)
                throw std::runtime_error("cannot open " + mergePath);
            ++mulIndex;
            return;
        }
        if (mulIndex < parts) {
            const std::string partPath =
                std::next(m_LoadInfoDic.begin(), mulIndex)->second->GetSavePath();
            if (m_mulPartFileStrem == nullptr) {
                m_mulPartFileStrem = std::fopen(partPath.c_str(), "rb");
                if (m_mulPartFileStrem == nullptr)
                    throw std::runtime_error("cannot open " + partPath);
            }
            // One chunk a step, copied in the kernel where the file system allows it (the
            // streams' own buffers are never used, so their descriptors' positions are theirs).
            std::int64_t got = 0;
            try {
                got = CopyRange(fileno(m_mulPartFileStrem), fileno(_destinationStream),
                                kMergeBufferSize, m_mulBuffer);
            } catch (const std::system_error& e) {
                throw std::runtime_error("cannot merge " + partPath + " into " + mergePath + ": " +
                                         e.code().message());
            }
            if (got > 0) return;
            std::fclose(m_mulPartFileStrem);
            m_mulPartFileStrem = nullptr;
            fs::remove(partPath);
            ++mulIndex;
            if (mulIndex < parts) return;
        }

        int closed = std::fclose(_destinationStream);
        _destinationStream = nullptr;
        if (closed != 0) throw std::runtime_error("cannot write " + mergePath);
        std::int64_t size = GetExistingFileSize(mergePath);
        if (size != m_totalSize)
            throw std::runtime_error("merged length " + std::to_string(size) + " of " +
                                     std::to_string(m_totalSize));
        fs::rename(mergePath, m_savePtah);
        std::vector<char>().swap(m_mulBuffer);
        _isDone = true;
    } catch (const std::exception& e) {
        OnError("ioError", "- mul all loadfile2 -", e.what());
    }
}

std::int64_t WebLoaderEX::CopyRange(int from, int to, std::int64_t max, std::vector<char>& buffer) {
    std::int64_t done = 0;
    bool inKernel = true;
    while (done < max) {
        const std::size_t want = static_cast<std::size_t>(max - done);
        ssize_t n = -1;
        if (inKernel) {
            n = ::copy_file_range(from, nullptr, to, nullptr, want, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                          errno == EOPNOTSUPP || errno == EBADF || errno == ETXTBSY)) {
                // Refused for these files (another file system, a pipe, an old kernel):
                // nothing was copied, so the plain copy takes over from the same positions.
                inKernel = false;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::system_error(errno, std::generic_category(), "copy_file_range");
        } else {
            if (buffer.empty()) throw std::invalid_argument("WebLoaderEX::CopyRange: no buffer");
            n = ::read(from, buffer.data(), std::min(want, buffer.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::system_error(errno, std::generic_category(), "read");
            for (ssize_t written = 0; written < n;) {
                ssize_t w =
                    ::write(to, buffer.data() + written, static_cast<std::size_t>(n - written));
                if (w < 0 && errno == EINTR) continue;
                if (w < 0) throw std::system_error(errno, std::generic_category(), "write");
                written += w;
            }
        }
        if (n == 0) break;  // the end of `from`
        done += n;
    }
    return done;
}

void WebLoaderEX::ReportProgress() {
    ProcessCallback progress = OnUpdateProcess;
    if (!progress) return;
    std::int64_t current = 0;
    for (auto& [key, part] : m_LoadInfoDic) current += part->GetCurSize();
    if (m_totalSize < kProgressInMiB)
        progress(static_cast<std::int32_t>(current), static_cast<std::int32_t>(m_totalSize));
    else
        progress(static_cast<std::int32_t>(current / kMiB),
                 static_cast<std::int32_t>(m_totalSize / kMiB));
}

void WebLoaderEX::CloseMerge(bool removeMerge) {
    if (m_mulPartFileStrem != nullptr) std::fclose(m_mulPartFileStrem);
    m_mulPartFileStrem = nullptr;
    if (_destinationStream != nullptr) {
        std::fclose(_destinationStream);
        _destinationStream = nullptr;
        if (removeMerge && !m_savePtah.empty()) {
            std::error_code ec;
            fs::remove(m_savePtah + ".merge", ec);
        }
    }
    std::vector<char>().swap(m_mulBuffer);
}

void WebLoaderEX::Close() {
    try {
        for (auto& [key, part] : m_LoadInfoDic) part->Clear();
        m_LoadInfoDic.clear();
        CloseMerge(true);
        ClearError();
        _curStatus = WebLoadStatus::None;
    } catch (const std::exception& e) {
        OnError("ioError", "--Close --", e.what());
    }
}

}  // namespace Core
