#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Vector3.h"

namespace kiln::engine {
class SceneObject;
}

namespace kiln::uikit {

/// Springs a panel's object to a target local position: each frame it covers the part
/// 1 - e^(-strength x dt) of the remaining way (unscaled time), moving the panel's clip offset
/// the other way so the clip region stays in place, until it is within 0.01 of the target; then
/// it snaps there, switches itself off and calls `onFinished`.
class SpringPanel : public kiln::engine::Component {
public:
    SpringPanel() = default;

    kiln::engine::Vector3 target;
    float strength = 10;
    /// Called once when the spring arrives (one slot; assigning replaces it).
    std::function<void()> onFinished;

    /// Starts (or retargets) the spring of `object`'s panel, adding the component when missing.
    static SpringPanel* Begin(kiln::engine::SceneObject* object, kiln::engine::Vector3 target,
                              float strength);
    /// One step of `dt` seconds (the frame does this in its update).
    void Advance(float dt);

protected:
    void Update() override;
};

}  // namespace kiln::uikit
