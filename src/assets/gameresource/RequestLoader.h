#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "assets/gameresource/RequestBase.h"
#include "assets/gameresource/ResourceTimeControl.h"

namespace GameResource {

// Runs asynchronous requests in three stages under the frame's time budget: each step starts
// at most one pushed request (whatever time is left), then, while time is left, polls the
// running ones and completes the finished ones. The poll and completion stages each handle at
// least one node once reached and stop after the node on which the budget runs out; the rest
// wait for the next step. Main thread only.
template <class TRequest, class TData>
class RequestLoader {
public:
    // The request for the hash from push to completion, or null.
    std::shared_ptr<TRequest> TryGetRequest(std::uint64_t hash) const {
        auto found = m_dict.find(hash);
        return found == m_dict.end() ? nullptr : found->second;
    }

    // False when a request of the same id is in the loader.
    bool PushRequst(std::shared_ptr<TRequest> request) {
        if (!request || m_dict.contains(request->Id())) return false;
        const std::uint64_t id = request->Id();
        m_dict.emplace(id, std::move(request));
        m_undload.push_back(id);
        return true;
    }

    void Update() {
        // Launch: one request a step, whatever time is left.
        if (!m_undload.empty()) {
            const std::uint64_t id = m_undload.front();
            m_undload.pop_front();
            if (auto request = TryGetRequest(id)) {
                if (request->TryLoad())
                    m_loading.push_back(id);
                else
                    m_loaded.push_back(id);
            }
        }
        if (ResourceTimeControl::TimeOut()) return;

        // Poll.
        for (auto it = m_loading.begin(); it != m_loading.end();) {
            auto next = std::next(it);
            if (auto request = TryGetRequest(*it)) {
                if (request->IsDone()) {
                    m_loaded.push_back(*it);
                    m_loading.erase(it);
                }
            } else {
                m_loading.erase(it);
            }
            it = next;
            if (ResourceTimeControl::TimeOut()) break;
        }
        if (ResourceTimeControl::TimeOut()) return;

        // Completion.
        for (auto it = m_loaded.begin(); it != m_loaded.end();) {
            auto next = std::next(it);
            const std::uint64_t id = *it;
            if (auto request = TryGetRequest(id)) {
                if (request->LoadDone()) {
                    m_dict.erase(id);
                    m_loaded.erase(it);
                }
            } else {
                m_loaded.erase(it);
            }
            it = next;
            if (ResourceTimeControl::TimeOut()) break;
        }
    }

    size_t RequestCount() const { return m_dict.size(); }
    size_t WaitingCount() const { return m_undload.size(); }
    size_t LoadingCount() const { return m_loading.size(); }
    size_t LoadedCount() const { return m_loaded.size(); }

private:
    std::list<std::uint64_t> m_loaded;
    std::list<std::uint64_t> m_loading;
    std::list<std::uint64_t> m_undload;
    std::unordered_map<std::uint64_t, std::shared_ptr<TRequest>> m_dict;
};

}  // namespace GameResource
