#include "assets/gameresource/ResourceClock.h"

#include <chrono>

namespace GameResource {

namespace {
using Steady = std::chrono::steady_clock;
constexpr std::int64_t kSteadyFrequency = Steady::period::den / Steady::period::num;
}  // namespace

ResourceClock::State& ResourceClock::Get() {
    // Constructed on first use, so other statics may read the clock while they initialise.
    static State state{nullptr, kSteadyFrequency};
    return state;
}

std::int64_t ResourceClock::Now() {
    if (Get().source) return Get().source();
    return static_cast<std::int64_t>(Steady::now().time_since_epoch().count());
}

std::int64_t ResourceClock::Frequency() {
    return Get().frequency;
}

std::int64_t ResourceClock::ToMilliseconds(std::int64_t ticks) {
    // Split the product so that large tick counts do not overflow.
    const std::int64_t f = Get().frequency;
    return ticks / f * 1000 + ticks % f * 1000 / f;
}

void ResourceClock::SetSource(Source ticks, std::int64_t ticksPerSecond) {
    if (!ticks || ticksPerSecond <= 0) {
        Reset();
        return;
    }
    Get().source = std::move(ticks);
    Get().frequency = ticksPerSecond;
}

void ResourceClock::Reset() {
    Get().source = nullptr;
    Get().frequency = kSteadyFrequency;
}

}  // namespace GameResource
