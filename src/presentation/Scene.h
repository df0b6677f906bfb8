#pragma once

#include "engine/Component.h"
#include "engine/Transform.h"

namespace Core {

// The scene root of the first scene: the one place where the shell finds the UI layer roots.
// `uiLayer2D` is the transform under which 2D UI panels are placed. Main thread only.
class Scene : public kiln::engine::Component {
public:
    Scene() = default;
    ~Scene() override;

    // The scene root, or null while none exists.
    static Scene* instance();

    kiln::engine::Transform* uiLayer2D = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Core
