#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace kiln::engine {

/// Shared liveness record of an engine object, read by its handles.
struct ObjectLife {
    bool destroyed = false;
};

/// A weak reference to an engine object.
///
/// A handle tests as false and compares equal to nullptr once its object has been destroyed, so
/// that "a destroyed object equals none". Two handles are equal when they name the same live
/// object, or when both are null or dead. Copy freely; handles never keep an object alive.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    /// A handle to `object` (null when `object` is null).
    explicit Handle(T* object);
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : m_object(other.m_object), m_life(other.m_life) {}

    /// The object, or nullptr when it is gone.
    T* Get() const { return m_life && !m_life->destroyed ? m_object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    template <class U>
    bool operator==(const Handle<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    /// Forgets the object.
    void Reset() {
        m_object = nullptr;
        m_life.reset();
    }

private:
    template <class U>
    friend class Handle;
    template <class To, class From>
    friend Handle<To> HandleCast(const Handle<From>& from);

    T* m_object = nullptr;
    std::shared_ptr<const ObjectLife> m_life;
};

/// A handle of another type to the same object, null when the object is not a `To`.
template <class To, class From>
Handle<To> HandleCast(const Handle<From>& from) {
    Handle<To> to;
    if (auto* p = dynamic_cast<To*>(from.Get())) {
        to.m_object = p;
        to.m_life = from.m_life;
    }
    return to;
}

template <class T>
Handle<T>::Handle(T* object) {
    if (object) {
        m_object = object;
        m_life = object->LifeRecord();
    }
}

}  // namespace kiln::engine
