#pragma once

#include "engine/Vector3.h"
#include "uikit/UITweener.h"

namespace kiln::uikit {

/// Tweens the local position (or the world position with `worldSpace`) from `from` to `to`.
class TweenPosition : public UITweener {
public:
    TweenPosition() = default;

    kiln::engine::Vector3 from;
    kiln::engine::Vector3 to;
    bool worldSpace = false;

    kiln::engine::Vector3 GetValue() const;
    void SetValue(const kiln::engine::Vector3& v);

    static void Register();

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace kiln::uikit
