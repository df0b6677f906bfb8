#pragma once

#include <cstdint>

#include "assets/gameresource/ResourceTypes.h"

namespace GameResource {

// The one time budget of a frame's resource work: the driver restarts the stopwatch at the start
// of its pass, and every loader and the bundle cache of that pass share what is left.
class ResourceTimeControl {
public:
    // True when the elapsed whole milliseconds exceed the budget (at exactly the budget: false).
    static bool TimeOut();
    // Chooses the budget by priority (ResourceConfig::GetBackLoadingTime); the same priority
    // again changes nothing.
    static void SetBackLoadingPriority(BackLoadingPriority priority);
    static BackLoadingPriority GetBackLoadingPriority() { return m_backLoadingPriority; }
    static std::int64_t Budget() { return m_timeOut; }
    // Restarts the stopwatch at zero.
    static void Reset();
    static std::int64_t ElapsedMilliseconds();

    // Back to the state at start: Normal priority, 10 ms, the stopwatch restarted.
    static void Restore();

private:
    static std::int64_t m_start;
    static BackLoadingPriority m_backLoadingPriority;
    static std::int64_t m_timeOut;
};

}  // namespace GameResource
