#pragma once
// A hand-stepped clock for the resource system: installed while alive, in microsecond ticks.
#include <cstdint>

#include "assets/gameresource/ResourceClock.h"

namespace gameresourcetest {

class DrivenClock {
public:
    DrivenClock() {
        GameResource::ResourceClock::SetSource([this] { return m_ticks; }, 1000000);
    }
    ~DrivenClock() { GameResource::ResourceClock::Reset(); }
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;

    void AdvanceMs(std::int64_t ms) { m_ticks += ms * 1000; }
    void AdvanceUs(std::int64_t us) { m_ticks += us; }
    std::int64_t Ticks() const { return m_ticks; }

private:
    std::int64_t m_ticks = 1000000000;  // far from zero: no code may take 0 as "never"
};

}  // namespace gameresourcetest
