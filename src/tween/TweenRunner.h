#pragma once

#include "engine/Component.h"

namespace kiln::tween {

/// The component that steps `TweenManager` once per frame from the engine's frame loop.
class TweenRunner : public kiln::engine::Component {
public:
    TweenRunner() = default;

protected:
    void Update() override;
};

}  // namespace kiln::tween
