#pragma once

#include "engine/Color.h"

namespace kiln::engine {

/// How scene fog thickens with distance.
enum class FogMode : int {
    Linear = 1,              ///< from nothing at `FogStartDistance` to full at `FogEndDistance`
    Exponential = 2,         ///< by the exponent of the distance
    ExponentialSquared = 3,  ///< by the exponent of the squared distance
};

/// The scene's render settings that the shell sets and reads. Nothing is drawn: the values are
/// kept for whoever reads them. Fog is off until switched on; switching the mode does not switch
/// fog on. Defaults: fog off, exponential squared, grey (0.5, 0.5, 0.5, 1), from 0 to 300.
///
/// Main thread only.
class RenderSettings {
public:
    static bool Fog();
    static void SetFog(bool on);
    static FogMode GetFogMode();
    static void SetFogMode(FogMode mode);
    static Color FogColor();
    static void SetFogColor(const Color& color);
    static float FogStartDistance();
    static void SetFogStartDistance(float distance);
    static float FogEndDistance();
    static void SetFogEndDistance(float distance);

    /// Back to the defaults (a new `Player` does this).
    static void Reset();
};

}  // namespace kiln::engine
