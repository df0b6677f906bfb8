#pragma once

#include <string>

#include "engine/AsyncOperation.h"

namespace kiln::engine {

/// An asynchronous scene load (`Scenes::LoadSceneAsync`). Its progress climbs over the next
/// frames to 0.9, where it waits while activation is held back; once activation is allowed the
/// scene is built (in single mode, after everything not kept is destroyed) and the operation is
/// done. Loads activate in the order they were started.
class SceneLoadOperation : public AsyncOperation {
public:
    explicit SceneLoadOperation(std::string sceneName) : m_sceneName(std::move(sceneName)) {}

    const std::string& SceneName() const { return m_sceneName; }
    bool GetAllowSceneActivation() const { return m_allowActivation; }
    void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }

private:
    std::string m_sceneName;
    bool m_allowActivation = true;
};

}  // namespace kiln::engine
