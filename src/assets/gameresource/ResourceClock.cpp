#include "assets/gameresource/ResourceClock.h"

#include <chrono>

namespace GameResource {

namespace {
using Steady = std::chrono::steady_clock;
constexpr std::int64_t kSteadyFrequency = Steady::period::den / Steady::period::num;
}  // namespace

ResourceClock::Source ResourceClock::s_source;
std::int64_t ResourceClock::s_frequency = kSteadyFrequency;

std::int64_t ResourceClock::Now() {
    if (s_source) return s_source();
    return static_cast<std::int64_t>(Steady::now().time_since_epoch().count());
}

std::int64_t ResourceClock::Frequency() {
    return s_frequency;
}

std::int64_t ResourceClock::ToMilliseconds(std::int64_t ticks) {
    // Split the product so that large tick counts do not overflow.
    const std::int64_t f = s_frequency;
    return ticks / f * 1000 + ticks % f * 1000 / f;
}

void ResourceClock::SetSource(Source ticks, std::int64_t ticksPerSecond) {
    if (!ticks || ticksPerSecond <= 0) {
        Reset();
        return;
    }
    s_source = std::move(ticks);
    s_frequency = ticksPerSecond;
}

void ResourceClock::Reset() {
    s_source = nullptr;
    s_frequency = kSteadyFrequency;
}

}  // namespace GameResource
