#pragma once

namespace kiln::tween {

/// The standard easing equations (in, out and in-out forms of each family).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Evaluates easing curves.
class Easing {
public:
    /// The tweens' default: `OutQuad`.
    static constexpr Ease kDefault = Ease::OutQuad;
    /// The eased progress for progress `t` (clamped to 0..1): 0 at 0 and 1 at 1; elastic and
    /// back curves overshoot in between.
    static float Evaluate(Ease ease, float t);
};

}  // namespace kiln::tween
