/*
 * Draws every number from one function-local Mersenne Twister, built and clock-seeded on first
 * use, so one `InitState` call governs both the int and the float sequences.
 */
#include "engine/Random.h"

#include <chrono>
#include <random>

namespace kiln::engine {

namespace {
std::mt19937& Generator() {
    static std::mt19937 gen(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}
}  // namespace

void Random::InitState(unsigned seed) {
    Generator().seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both its ends, hence `max - 1`: Range(0, 3) yields 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Draw in [0, 1] inclusive so that both ends can come out.
    auto raw = Generator()();
    float t =
        static_cast<float>(static_cast<double>(raw) / static_cast<double>(std::mt19937::max()));
    float v = min + (max - min) * t;
    // Float rounding in the sum can land just past `max`, so the result is capped.
    return v > max ? max : v;
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

}  // namespace kiln::engine
