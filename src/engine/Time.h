#pragma once

namespace kiln::engine {

/// Frame time of the running player. All values are in seconds.
///
/// `DeltaTime` is the unscaled delta times the time scale (inside `FixedUpdate` it is the fixed
/// delta); a time scale of 0 freezes scaled time, scaled waits and fixed steps, while unscaled and
/// real time go on. `RealtimeSinceStartup` advances by each frame's unscaled delta (in `Run`, the
/// measured wall-clock delta), so stepped tests stay deterministic.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    /// Sets the time scale (negative values count as 0).
    static void SetTimeScale(float scale);
    /// Scaled time since the player started.
    static double TimeSinceStart();
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    static int FrameCount();
    static float FixedDeltaTime();
    /// Sets the fixed step (values <= 0 are ignored).
    static void SetFixedDeltaTime(float seconds);

private:
    friend class Player;
    static void Reset();
    static void BeginFrame(float unscaledDelta, double realDelta);
    static void SetInFixedStep(bool inFixedStep);
};

}  // namespace kiln::engine
