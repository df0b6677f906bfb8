/*
 * Runs web requests on one worker thread and hands their results back to the threads that sent
 * them. Submit queues a request in m_pending and wakes the worker; Run takes the queues over under
 * m_mutex, then drives the transfers through libcurl without holding it. Requests end in Complete,
 * which wakes the threads blocked in Wait or Abort and queues a callback for DispatchCompleted, to
 * be run on that method's calling thread. m_multi is set only while the worker's loop can be
 * woken, and is read and changed under m_mutex.
 */
#include "engine/web/WebRequestService.h"

#include "engine/OpenSslLib.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <algorithm>

#include "engine/web/CurlLib.h"
#include "engine/web/WebRequest.h"

namespace kiln::engine {

namespace {

// Upper bound of one wait inside the worker loop; wake-ups come earlier through
// curl_multi_wakeup whenever work is queued.
constexpr int kPollMilliseconds = 250;

}  // namespace

WebRequestService& WebRequestService::Instance() {
    static WebRequestService service;
    return service;
}

// The HTTP library is loaded, and its process-wide set-up run, by the first request sent (on
// the main thread in the shell), before any worker exists, as libcurl asks.
WebRequestService::WebRequestService() = default;

// A std::thread that is still joinable when destroyed ends the program, so the worker is joined
// first.
WebRequestService::~WebRequestService() {
    Shutdown();
}

void WebRequestService::SetDefaultCaFile(std::string path) {
    std::lock_guard lock(m_mutex);
    m_defaultCaFile = std::move(path);
}

// Returns a copy, so the caller holds nothing that a later SetDefaultCaFile could change.
std::string WebRequestService::GetDefaultCaFile() const {
    std::lock_guard lock(m_mutex);
    return m_defaultCaFile;
}

std::size_t WebRequestService::GetActiveCount() const {
    std::lock_guard lock(m_mutex);
    return m_active;
}

void WebRequestService::Submit(std::shared_ptr<WebRequest> request) {
    // The TLS library's hooks run inside libcurl's callbacks, where nothing may be thrown: it is
    // loaded here, before the first transfer.
    std::string loadError;
    if (CurlLib::Load() == nullptr) {
        loadError = CurlLib::LoadError();
    } else {
        try {
            OpenSslLib::Get();
        } catch (const std::exception& e) {
            loadError = e.what();
        }
    }
    std::lock_guard lock(m_mutex);
    // Counted before the load check, because Complete takes one off on the failure path too.
    ++m_active;
    // A library that failed to load ends the request here on the sending thread; its callback
    // still waits for DispatchCompleted.
    if (!loadError.empty()) {
        request->FinishWith(WebResult::ConnectionError, loadError);
        Complete(request);
        return;
    }
    m_pending.push_back(std::move(request));
    if (!m_worker.joinable()) {
        m_stopping = false;
        m_worker = std::thread([this] { Run(); });
        // Stored under the same lock that Abort holds when it compares thread ids.
        m_workerId = m_worker.get_id();
    } else if (m_multi != nullptr) {
        // With m_multi still null no wake-up is needed: the worker has not entered its loop and
        // takes m_pending on its first pass.
        CurlLib::Get().multi_wakeup(static_cast<CURLM*>(m_multi));
    }
}

// The caller must hold m_mutex and have stored the result already: the release store of Done
// publishes it to threads that read the state with acquire order. A request without a callback is
// not queued, so the service lets go of it.
void WebRequestService::Complete(const std::shared_ptr<WebRequest>& request) {
    request->m_state.store(WebRequest::State::Done, std::memory_order_release);
    if (m_active > 0) --m_active;
    if (request->m_callback) m_completed.push_back(request);
    m_doneCv.notify_all();
}

// A request still in m_pending is finished here at once. One the worker has taken is passed on
// through m_aborts, and the call blocks until the worker has completed it.
void WebRequestService::Abort(WebRequest& request) {
    std::unique_lock lock(m_mutex);
    if (request.IsDone()) return;
    auto queued = std::find_if(m_pending.begin(), m_pending.end(),
                               [&](const auto& pending) { return pending.get() == &request; });
    if (queued != m_pending.end()) {
        // Keeps the request alive once the queue's reference is erased.
        std::shared_ptr<WebRequest> held = *queued;
        m_pending.erase(queued);
        held->FinishWith(WebResult::Aborted, "aborted");
        Complete(held);
        return;
    }
    // The worker only compares this raw pointer with its running requests and does not dereference
    // it, so an entry for a request that has ended does no harm.
    m_aborts.push_back(&request);
    if (m_multi != nullptr) CurlLib::Get().multi_wakeup(static_cast<CURLM*>(m_multi));
    // On the worker itself (a certificate handler aborting) the flag alone must do.
    if (std::this_thread::get_id() == m_workerId) return;
    // Waiting releases m_mutex, which the worker needs to call Complete.
    m_doneCv.wait(lock, [&] { return request.IsDone(); });
}

// Must not be called on the worker for an unfinished request, since the worker would then wait for
// itself.
void WebRequestService::Wait(const WebRequest& request) {
    std::unique_lock lock(m_mutex);
    m_doneCv.wait(lock, [&] { return request.IsDone(); });
}

std::size_t WebRequestService::DispatchCompleted() {
    std::deque<std::shared_ptr<WebRequest>> completed;
    {
        std::lock_guard lock(m_mutex);
        // Swapped out so that callbacks run without the lock and may send new requests; what
        // finishes meanwhile is left for the next call.
        completed.swap(m_completed);
    }
    std::size_t count = 0;
    for (const auto& request : completed) {
        if (!request->m_callback) continue;  // disposed meanwhile
        // The copy keeps the function alive while it runs, even if the callback disposes its own
        // request.
        WebRequest::CompletionCallback callback = request->m_callback;
        callback(*request);
        ++count;
    }
    return count;
}

void WebRequestService::Shutdown() {
    std::thread worker;
    {
        std::lock_guard lock(m_mutex);
        if (!m_worker.joinable()) return;
        m_stopping = true;
        if (m_multi != nullptr) CurlLib::Get().multi_wakeup(static_cast<CURLM*>(m_multi));
        // The thread is moved out and joined without the lock, as the worker locks m_mutex to
        // complete what it aborts. A second call finds nothing joinable and returns.
        worker = std::move(m_worker);
    }
    worker.join();
    std::lock_guard lock(m_mutex);
    // Anything sent while the worker was stopping never ran.
    for (const auto& request : m_pending) {
        request->FinishWith(WebResult::Aborted, "web requests shut down");
        Complete(request);
    }
    m_pending.clear();
    m_aborts.clear();
    m_workerId = {};
    m_stopping = false;
}

void WebRequestService::Run() {
    CURLM* multi = CurlLib::Get().multi_init();
    CURLSH* share = CurlLib::Get().share_init();
    // Only this thread uses the share, so it needs no lock functions.
    CurlLib::Get().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    {
        std::lock_guard lock(m_mutex);
        m_multi = multi;
    }

    // Order matters: the handle leaves the multi before it is freed, and Finish reads it before
    // easy_cleanup. Only Complete runs under the lock.
    auto finish = [&](const std::shared_ptr<WebRequest>& request, CURLcode code) {
        auto* handle = static_cast<CURL*>(request->m_handle);
        CurlLib::Get().multi_remove_handle(multi, handle);
        request->Finish(code, handle);
        CurlLib::Get().easy_cleanup(handle);
        std::lock_guard lock(m_mutex);
        Complete(request);
    };

    for (;;) {
        std::deque<std::shared_ptr<WebRequest>> starting;
        std::vector<WebRequest*> aborting;
        std::string defaultCa;
        bool stopping = false;
        {
            std::lock_guard lock(m_mutex);
            starting.swap(m_pending);
            aborting.swap(m_aborts);
            defaultCa = m_defaultCaFile;
            stopping = m_stopping;
        }
        for (const auto& request : starting) {
            if (stopping || request->m_abortRequested.load(std::memory_order_acquire)) {
                request->FinishWith(WebResult::Aborted,
                                    stopping ? "web requests shut down" : "aborted");
                std::lock_guard lock(m_mutex);
                Complete(request);
                continue;
            }
            auto* handle = static_cast<CURL*>(request->CreateHandle(share, defaultCa));
            if (handle == nullptr) {
                std::lock_guard lock(m_mutex);
                Complete(request);
                continue;
            }
            // The handle never joined the multi, so it is freed here and not through finish, which
            // would remove it first.
            if (CurlLib::Get().multi_add_handle(multi, handle) != CURLM_OK) {
                request->Finish(CURLE_FAILED_INIT, handle);
                CurlLib::Get().easy_cleanup(handle);
                std::lock_guard lock(m_mutex);
                Complete(request);
                continue;
            }
            m_running.push_back(request);
        }
        for (WebRequest* target : aborting) {
            auto it = std::find_if(m_running.begin(), m_running.end(),
                                   [&](const auto& running) { return running.get() == target; });
            if (it == m_running.end()) continue;  // finished already
            // Takes a reference before the erase, which may drop the last other one.
            std::shared_ptr<WebRequest> request = *it;
            m_running.erase(it);
            finish(request, CURLE_ABORTED_BY_CALLBACK);
        }
        if (stopping) {
            for (const auto& request : m_running) {
                request->m_abortRequested.store(true, std::memory_order_release);
                finish(request, CURLE_ABORTED_BY_CALLBACK);
            }
            m_running.clear();
            break;
        }

        int stillRunning = 0;
        CurlLib::Get().multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = CurlLib::Get().multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* handle = message->easy_handle;
            // Handle and result are copied out first, because the message does not survive the
            // removal of its handle in finish.
            CURLcode code = message->data.result;
            auto it = std::find_if(m_running.begin(), m_running.end(), [&](const auto& running) {
                return running->m_handle == handle;
            });
            if (it == m_running.end()) continue;
            std::shared_ptr<WebRequest> request = *it;
            m_running.erase(it);
            finish(request, code);
        }
        // Returns early on socket activity or a wake-up. libcurl remembers a wake-up sent before
        // the poll, so work queued since the swap above is not held back.
        CurlLib::Get().multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }

    {
        std::lock_guard lock(m_mutex);
        // Cleared under the lock before the clean-up, so that no other thread wakes a freed multi.
        m_multi = nullptr;
    }
    CurlLib::Get().multi_cleanup(multi);
    // The share goes last: the loop ends only after the running handles that use it are freed.
    CurlLib::Get().share_cleanup(share);
    // Free the TLS library's per-thread state (error queue) of this thread.
    OpenSslLib::Get().OPENSSL_thread_stop();
}

}  // namespace kiln::engine
