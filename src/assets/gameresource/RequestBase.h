#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "assets/gameresource/ResourceClock.h"

namespace GameResource {

// The base of the asynchronous requests that a RequestLoader runs: the path hash it serves (its
// key in the loader), the priority handed to the engine's operations, and its product (absent
// until the request made one). The loader calls `TryLoad` to start it (false: completes without
// an operation), polls `IsDone`, and calls `LoadDone` until it returns true.
template <class T>
class RequestBase {
public:
    using DoneCallback = std::function<void(RequestBase<T>&)>;

    explicit RequestBase(std::uint64_t id, std::int32_t priority = 0)
        : m_id(id), m_priority(priority) {}
    virtual ~RequestBase() = default;
    RequestBase(const RequestBase&) = delete;
    RequestBase& operator=(const RequestBase&) = delete;

    std::uint64_t Id() const { return m_id; }
    std::int32_t Priority() const { return m_priority; }
    // The product, or null.
    T* asset() const { return m_data.get(); }
    // Takes the product out of the request.
    std::unique_ptr<T> TakeAsset() { return std::move(m_data); }
    std::int64_t costTime() const { return m_costTime; }

    // Stamps the start time; true.
    virtual bool TryLoad() {
        m_startTime = ResourceClock::Now();
        return true;
    }
    virtual bool IsDone() { return true; }
    // Sets the cost time (whole milliseconds since `TryLoad`), raises `OnLoadDone`; true.
    virtual bool LoadDone() {
        m_costTime = ResourceClock::ToMilliseconds(ResourceClock::Now() - m_startTime);
        // A copy: a subscriber may subscribe again.
        const auto subscribers = m_onLoadDone;
        for (const auto& done : subscribers)
            if (done) done(*this);
        return true;
    }

    void SubscribeLoadDone(DoneCallback done) { m_onLoadDone.push_back(std::move(done)); }

protected:
    std::uint64_t m_id;
    std::int32_t m_priority;
    std::unique_ptr<T> m_data;
    std::int64_t m_costTime = 0;
    std::int64_t m_startTime = 0;

private:
    std::vector<DoneCallback> m_onLoadDone;
};

}  // namespace GameResource
