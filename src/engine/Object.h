#pragma once

#include <memory>
#include <string>

#include "engine/Handle.h"

namespace kiln::engine {

/// Base of every engine object: scene objects, components and (later) assets.
///
/// Each object has a process-unique instance id, a name and a text form. Objects are owned by the
/// engine; shell code keeps them through a `Handle<T>`, which tests as null once the object has
/// been destroyed. Raw pointers to an object stay valid until the end of the frame in which it is
/// destroyed (the memory is released then), but only handles can tell whether it still lives.
/// Engine objects are used on the main thread only.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return m_instanceId; }
    virtual const std::string& GetName() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }
    /// The object's text form: "<name> (<type name>)".
    virtual std::string ToString() const;
    /// The short type name shown in the text form and used for lookups by type name.
    virtual std::string TypeName() const;
    /// True once the object has been destroyed (immediately or at the end of a frame).
    bool IsDestroyed() const { return m_life->destroyed; }

    /// Destroys the object at the end of the current frame, or after `delaySeconds` of scaled
    /// time. Destroying a scene object destroys its children and components.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    /// Destroys the object at once: its destroy callbacks run before this returns.
    static void DestroyImmediate(Object* object);
    /// The same as `DestroyImmediate(this)`.
    void DestroyNow();

    /// A handle to this object. Handles of destroyed objects compare equal to nullptr.
    template <class T = Object>
    Handle<T> GetHandle();

    /// The liveness record that handles share.
    std::shared_ptr<const ObjectLife> LifeRecord() const { return m_life; }

protected:
    explicit Object(std::string name);
    /// The object's destroy work (callbacks, release of children); the engine calls it once,
    /// and marks the object destroyed afterwards.
    virtual void DoDestroy() = 0;
    /// Whether a destroy request is honoured now (the transform refuses one of its own).
    virtual bool AllowsDestroy() const { return true; }
    /// Marks the start of destruction; false when it is already under way or done.
    bool BeginDestroy();
    /// Marks the object destroyed: its handles turn null.
    void MarkDestroyed() { m_life->destroyed = true; }

public:
    /// True while the destroy work runs (callbacks may still use the object then).
    bool IsBeingDestroyed() const { return m_destroying; }

protected:
private:
    friend class Player;
    template <class T>
    friend class Handle;

    int m_instanceId;
    std::string m_name;
    std::shared_ptr<ObjectLife> m_life;
    bool m_destroying = false;
};

template <class T>
Handle<T> Object::GetHandle() {
    return Handle<T>(static_cast<T*>(this));
}
}  // namespace kiln::engine
