#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kiln::engine {

class WebRequest;

// The process's web worker: one thread driving libcurl's multi interface for every WebRequest,
// so many requests run at once without blocking the frame. All curl calls of sent requests
// happen on that thread. It starts on the first Send(), keeps connections alive for reuse and
// holds the process's cookie store. Shutdown() (also run at process exit) aborts what is still
// running and joins the thread; a later Send() starts it again.
class WebRequestService {
public:
    static WebRequestService& Instance();

    // Runs the completion callbacks of requests finished since the last call, on the calling
    // thread (the frame loop calls it once per frame on the main thread). Returns how many ran.
    std::size_t DispatchCompleted();
    // Same as Instance().DispatchCompleted().
    static std::size_t Poll() { return Instance().DispatchCompleted(); }

    // Trust store of requests without their own CA file: a PEM file, or empty for the system
    // store. Used by requests sent after the call.
    void SetDefaultCaFile(std::string path);
    std::string GetDefaultCaFile() const;

    // Requests queued or running.
    std::size_t GetActiveCount() const;

    void Shutdown();

    WebRequestService(const WebRequestService&) = delete;
    WebRequestService& operator=(const WebRequestService&) = delete;

private:
    friend class WebRequest;

    WebRequestService();
    ~WebRequestService();

    void Submit(std::shared_ptr<WebRequest> request);
    void Abort(WebRequest& request);
    void Wait(const WebRequest& request);
    void Complete(const std::shared_ptr<WebRequest>& request);  // under m_mutex
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_doneCv;
    std::deque<std::shared_ptr<WebRequest>> m_pending;
    std::vector<WebRequest*> m_aborts;
    std::deque<std::shared_ptr<WebRequest>> m_completed;
    std::vector<std::shared_ptr<WebRequest>> m_running;  // worker thread only
    std::string m_defaultCaFile;
    std::size_t m_active = 0;
    bool m_stopping = false;
    void* m_multi = nullptr;  // CURLM*, created and used by the worker
    std::thread m_worker;
    std::thread::id m_workerId;
};

}  // namespace kiln::engine
