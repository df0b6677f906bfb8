#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"

namespace kiln::engine {

class SceneObject;
class Transform;
class Routine;
class RoutineHandle;

/// A part of a scene object with life-cycle and per-frame callbacks.
///
/// Life cycle, as the frame driver (`Player`) runs it:
/// - `Awake` once and then `OnEnable`, inside `SceneObject::AddComponent` when the object is
///   active in the hierarchy (otherwise at its first activation). Objects built from a JSON
///   description get their fields set first; their components wake in file order after the whole
///   tree is built.
/// - `Start` once, at the start of the first frame in which the component is enabled and active,
///   before its first `FixedUpdate` or `Update`.
/// - Each frame while enabled and active: `FixedUpdate` per fixed step, `Update`, then, after
///   every component's `Update` and the routines, `LateUpdate`.
/// - `OnDisable`/`OnEnable` on every change of the enabled flag or of the object's activity.
/// - `OnDestroy` when destroyed (after `OnDisable`), only for components that woke.
/// - `OnApplicationPause`, `OnApplicationFocus` and `OnApplicationQuit` reach every component
///   that woke; quit comes before the quit-time destruction, which still calls `OnDestroy`.
/// An exception escaping a callback is caught there and logged as an exception; the frame goes on.
class Component : public Object {
public:
    ~Component() override;

    /// The scene object this component belongs to.
    SceneObject* GetSceneObject() const { return m_owner; }
    Transform* GetTransform() const;
    /// The owner's name (components share their object's name).
    const std::string& GetName() const override;
    void SetName(std::string name) override;
    /// The registered class name, or the C++ class name without namespaces.
    std::string TypeName() const override;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, woken and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return m_live; }

    /// Starts a routine hosted by this component. Its body runs at once up to its first wait.
    /// Routines stop when the host is destroyed or its object becomes inactive (not when only the
    /// component is disabled). On an inactive object nothing starts: an error is logged and an
    /// empty handle returned.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

protected:
    Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    /// The GUI pass: once a frame after LateUpdate (this headless player draws nothing).
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    void DoDestroy() override;

private:
    friend class SceneObject;
    friend class Player;
    friend class Transform;

    /// Brings the wake/enable state in line with the enabled flag and the owner's activity.
    void Refresh();
    /// The engine's own parts (the transform) take no callbacks and cannot be disabled.
    virtual bool IsEnginePart() const { return false; }

    SceneObject* m_owner = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_live = false;  // OnEnable delivered and not yet undone by OnDisable
    bool m_started = false;
};

}  // namespace kiln::engine
