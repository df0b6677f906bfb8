#pragma once

#include <memory>

namespace GameResource {

// The lazily created manager base: `Instance()` makes the one T on first use, stores it, then
// calls its `Init()` (so an `Init` that reaches `Instance()` again gets the same object).
// `UnInit()` of the base forgets (and deletes) the instance; each manager overrides both and
// calls the base last.
template <class T>
class ResourceSingleton {
public:
    virtual ~ResourceSingleton() = default;

    static T* Instance() {
        if (!m_instance) {
            m_instance.reset(new T());
            m_instance->Init();
        }
        return m_instance.get();
    }
    // The instance when one exists, without making it.
    static T* Existing() { return m_instance.get(); }

    virtual bool Init() { return true; }
    // Deletes the instance: nothing of it may be used after this returns.
    virtual bool UnInit() {
        m_instance.reset();
        return true;
    }

protected:
    ResourceSingleton() = default;

private:
    static inline std::unique_ptr<T> m_instance;
};

}  // namespace GameResource
