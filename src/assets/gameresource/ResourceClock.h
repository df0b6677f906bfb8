#pragma once

#include <cstdint>
#include <functional>

namespace GameResource {

// The resource system's tick source: the steady high-resolution clock by default. Reference
// records stamp their last use with it and the per-frame time budget measures the frame's work
// with it. `SetSource` replaces it (a driven clock in tests and benchmarks); an empty function
// restores the steady clock. Main thread only.
class ResourceClock {
public:
    using Source = std::function<std::int64_t()>;

    // The current raw tick count.
    static std::int64_t Now();
    // Ticks per second of the current source.
    static std::int64_t Frequency();
    // Whole milliseconds between two tick counts (ticks x 1000 / frequency, truncated).
    static std::int64_t ToMilliseconds(std::int64_t ticks);

    static void SetSource(Source ticks, std::int64_t ticksPerSecond);
    static void Reset();

private:
    struct State {
        Source source;
        std::int64_t frequency;
    };
    static State& Get();
};

}  // namespace GameResource
