#pragma once

namespace GameResource {

// A per-frame callback of the resource driver: a target object and a method, compared by both
// so that a manager can unregister by building an equal callback anew.
//
//     UpdaterDelegate::Of<&AssetBundleManager::Update>(this)
class UpdaterDelegate {
public:
    using Thunk = void (*)(void*);

    UpdaterDelegate(void* target, Thunk thunk) : m_target(target), m_thunk(thunk) {}

    template <auto Method, class T>
    static UpdaterDelegate Of(T* target) {
        return UpdaterDelegate(target, &Call<Method, T>);
    }
    // A plain function without target.
    template <void (*Function)()>
    static UpdaterDelegate Of() {
        return UpdaterDelegate(nullptr, &CallFree<Function>);
    }

    void operator()() const { m_thunk(m_target); }
    bool operator==(const UpdaterDelegate& other) const = default;

private:
    template <auto Method, class T>
    static void Call(void* target) {
        (static_cast<T*>(target)->*Method)();
    }
    template <void (*Function)()>
    static void CallFree(void*) {
        Function();
    }

    void* m_target;
    Thunk m_thunk;
};

}  // namespace GameResource
