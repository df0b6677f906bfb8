/*
 * Measures the time since the last Reset against a millisecond budget, both held in static state
 * that its callers share.
 */
#include "assets/gameresource/ResourceTimeControl.h"

#include "assets/gameresource/ResourceClock.h"
#include "assets/gameresource/ResourceConfig.h"

namespace GameResource {

std::int64_t ResourceTimeControl::m_start = ResourceClock::Now();
BackLoadingPriority ResourceTimeControl::m_backLoadingPriority = BackLoadingPriority::Normal;
std::int64_t ResourceTimeControl::m_timeOut = 10;

bool ResourceTimeControl::TimeOut() {
    return ElapsedMilliseconds() > m_timeOut;
}

void ResourceTimeControl::SetBackLoadingPriority(BackLoadingPriority priority) {
    // Normal is the starting value, so choosing Normal first returns here and keeps the literal 10
    // without asking ResourceConfig.
    if (priority == m_backLoadingPriority) return;
    m_backLoadingPriority = priority;
    m_timeOut = ResourceConfig::GetBackLoadingTime(priority);
}

void ResourceTimeControl::Reset() {
    m_start = ResourceClock::Now();
}

// The difference is taken in clock units and converted once, so no rounding of the two readings
// adds up.
std::int64_t ResourceTimeControl::ElapsedMilliseconds() {
    return ResourceClock::ToMilliseconds(ResourceClock::Now() - m_start);
}

void ResourceTimeControl::Restore() {
    m_backLoadingPriority = BackLoadingPriority::Normal;
    m_timeOut = 10;
    Reset();
}

}  // namespace GameResource
