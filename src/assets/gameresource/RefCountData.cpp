/*
 * Each `AddRef` and `Release` pairs the count change with a fresh clock stamp, and
 * `ElapsedMilliseconds` derives the idle time from that stamp on demand.
 */
#include "assets/gameresource/RefCountData.h"

#include "assets/gameresource/ResourceClock.h"

namespace GameResource {

RefCountData::RefCountData() : RefCountData(0) {}

RefCountData::RefCountData(std::uint64_t id) : m_id(id), m_lastUsedTime(ResourceClock::Now()) {}

void RefCountData::AddRef() {
    ++m_refCount;
    m_lastUsedTime = ResourceClock::Now();
}

void RefCountData::Release() {
    if (m_refCount > 0) --m_refCount;
    m_lastUsedTime = ResourceClock::Now();
}

void RefCountData::MergeRefCount(const RefCountData& other) {
    // The last-used time stays as it was; counts of 2 and 3 leave 5 here and 3 in the other
    // record.
    m_refCount += other.m_refCount;
}

std::int64_t RefCountData::ElapsedMilliseconds() const {
    return ResourceClock::ToMilliseconds(ResourceClock::Now() - m_lastUsedTime);
}

}  // namespace GameResource
