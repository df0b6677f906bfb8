#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/IClear.h"
#include "core/ServiceLogSink.h"

namespace Core {

// Reusable objects per type, so records made at a high rate are not made anew each time.
//
// GetInstance<T, U>() hands out an object of type U (default T; U derives from T): the last one
// returned to U's pool, or a new one made with U's no-argument constructor. ReturnInstance<T, U>
// clears the object and keeps it in U's pool, unless the pool already holds 128 objects or this
// very object. Objects are shared pointers; a caller that still holds a copy after returning it
// must not use it any more.
//
// Thread-safe: the table of pools has one lock, each pool list its own, always taken inside any
// lock the caller holds, and no object's constructor, Clear() or destructor runs while either
// is held.
class ObjectPool {
public:
    static constexpr std::size_t maxNum = 128;

    template <class T, class U = T>
    static std::shared_ptr<T> GetInstance();

    // Nothing happens for a null object. The object is cleared even when it is then dropped.
    template <class T, class U = T>
    static void ReturnInstance(std::shared_ptr<T> obj);

    // Empties every pool and the table.
    static void Clear();
    // Empties one type's pool and removes it from the table.
    static void Clear(std::type_index type);

    // Objects currently kept for a type (diagnostics, tests).
    static std::size_t Count(std::type_index type);

    // "ReturnInstance Exists:type=<full type name>" is written here as an error.
    static ServiceLogSink& Log();

private:
    struct TypeList {
        std::mutex mutex;
        std::vector<std::shared_ptr<IClear>> objects;
    };

    // Finds the type's list, or makes it (with room for maxNum objects) and enters it.
    static std::shared_ptr<TypeList> AddType(std::type_index type);
    static std::shared_ptr<IClear> TakeLast(std::type_index type);
    static void Keep(std::type_index type, std::shared_ptr<IClear> obj);
};

template <class T, class U>
std::shared_ptr<T> ObjectPool::GetInstance() {
    static_assert(std::is_base_of_v<T, U>, "the pooled type must derive from the result type");
    static_assert(std::is_base_of_v<IClear, U>, "pooled types implement IClear");
    static_assert(std::is_default_constructible_v<U>, "pooled types need a default constructor");
    if (auto pooled = std::dynamic_pointer_cast<U>(TakeLast(std::type_index(typeid(U))))) {
        return pooled;
    }
    return std::make_shared<U>();
}

template <class T, class U>
void ObjectPool::ReturnInstance(std::shared_ptr<T> obj) {
    static_assert(std::is_base_of_v<T, U>, "the pooled type must derive from the object's type");
    static_assert(std::is_base_of_v<IClear, U>, "pooled types implement IClear");
    if (!obj) return;
    obj->Clear();
    std::shared_ptr<U> typed = std::dynamic_pointer_cast<U>(obj);
    // An object that is not a U would be handed out later as one; it is not kept.
    if (!typed) return;
    Keep(std::type_index(typeid(U)), std::move(typed));
}

}  // namespace Core
