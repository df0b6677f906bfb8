#pragma once

#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "uikit/UITweener.h"

namespace kiln::uikit {

/// Tweens the local rotation from the Euler angles `from` to `to` (degrees), through the
/// angles (so turns beyond 180 degrees happen), or along the short arc with `quaternionLerp`.
class TweenRotation : public UITweener {
public:
    TweenRotation() = default;

    kiln::engine::Vector3 from;
    kiln::engine::Vector3 to;
    bool quaternionLerp = false;

    kiln::engine::Quaternion GetValue() const;
    void SetValue(const kiln::engine::Quaternion& q);

    static void Register();

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace kiln::uikit
