#pragma once

namespace kiln::engine {

/// The engine's random source (one generator, main thread). Seeded from the clock at start-up;
/// `InitState` makes the sequence repeatable.
class Random {
public:
    static void InitState(unsigned seed);
    /// An int in [min, max); `min` when max <= min.
    static int Range(int min, int max);
    /// A float in [min, max] (both ends included); `min` when max <= min.
    static float Range(float min, float max);
    /// A float in [0, 1].
    static float Value();
};

}  // namespace kiln::engine
