#pragma once

#include <cstdint>

namespace GameResource {

// The reference-counted record base of bundle records, asset records and instance pools. The
// id is a path hash or a bundle id widened to 64 bits. The last-used time is the clock's raw
// tick count at construction and at each `AddRef` or `Release`.
class RefCountData {
public:
    RefCountData();
    explicit RefCountData(std::uint64_t id);

    std::uint64_t Id() const { return m_id; }
    std::uint64_t RefCount() const { return m_refCount; }
    bool IsRefZero() const { return m_refCount == 0; }
    void AddRef();
    // One reference less; a release at zero leaves zero. Both refresh the last-used time.
    void Release();
    // Adds the other record's count to this one's.
    void MergeRefCount(const RefCountData& other);
    // Whole milliseconds since the last use.
    std::int64_t ElapsedMilliseconds() const;
    std::int64_t LastUsedTime() const { return m_lastUsedTime; }

protected:
    std::uint64_t m_id = 0;
    std::uint64_t m_refCount = 0;
    std::int64_t m_lastUsedTime = 0;
};

}  // namespace GameResource
