/*
 * Stores returned objects in one list per type and hands them out again last in, first out. The
 * header's templates check the types and clear the objects; the functions here work on type-erased
 * lists, which AddType finds or makes, TakeLast pops from and Keep pushes to. The table and each
 * list have their own mutex; where both are held, the table's is taken first, and new code must
 * keep that order to avoid a deadlock.
 */
#include "core/ObjectPool.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace Core {

namespace {

struct Statics {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::shared_ptr<void>> pool;
    ServiceLogSink log;
};

Statics& S() {
    // Never destroyed: pooled objects may be returned from threads still running at exit.
    static Statics* statics = new Statics();
    return *statics;
}

std::string FullName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    // __cxa_demangle allocates with malloc, so the result needs free, which also accepts the null
    // left by a failure. The name was copied before this.
    std::free(demangled);
    return name;
}

}  // namespace

// The table's lock is released on return, and callers then lock only the list. Their shared_ptr
// keeps the list alive even if Clear removes it from the table in the meantime.
std::shared_ptr<ObjectPool::TypeList> ObjectPool::AddType(std::type_index type) {
    std::lock_guard lock(S().mutex);
    auto& slot = S().pool[type];
    if (!slot) {
        auto list = std::make_shared<TypeList>();
        list->objects.reserve(maxNum);
        slot = list;
    }
    return std::static_pointer_cast<TypeList>(slot);
}

std::shared_ptr<IClear> ObjectPool::TakeLast(std::type_index type) {
    const auto list = AddType(type);
    std::lock_guard lock(list->mutex);
    if (list->objects.empty()) return nullptr;
    std::shared_ptr<IClear> obj = std::move(list->objects.back());
    list->objects.pop_back();
    return obj;
}

void ObjectPool::Keep(std::type_index type, std::shared_ptr<IClear> obj) {
    const auto list = AddType(type);
    bool exists = false;
    {
        std::lock_guard lock(list->mutex);
        if (list->objects.size() >= maxNum) return;  // dropped; obj is released after unlock
        // Compares pointers, not contents, over fewer than maxNum entries. A full pool has already
        // returned above, so a duplicate is not reported then.
        exists = std::find(list->objects.begin(), list->objects.end(), obj) != list->objects.end();
        if (!exists) list->objects.push_back(std::move(obj));
    }
    // The flag carries the result out of the block, so the log is written without the list's lock.
    if (exists)
        S().log.Write(ServiceLogSink::kError, "ReturnInstance Exists:type=" + FullName(type));
}

void ObjectPool::Clear() {
    // Declared outside the block so that it outlives the locks. A destructor that itself returned
    // an object to the pool would otherwise block on a mutex this thread holds.
    std::vector<std::shared_ptr<IClear>> released;
    {
        std::lock_guard lock(S().mutex);
        for (auto& [type, slot] : S().pool) {
            const auto list = std::static_pointer_cast<TypeList>(slot);
            std::lock_guard listLock(list->mutex);
            std::move(list->objects.begin(), list->objects.end(), std::back_inserter(released));
            list->objects.clear();
        }
        S().pool.clear();
    }
    // The objects are destroyed here, outside the pool's locks.
}

void ObjectPool::Clear(std::type_index type) {
    std::vector<std::shared_ptr<IClear>> released;
    {
        std::lock_guard lock(S().mutex);
        const auto found = S().pool.find(type);
        if (found == S().pool.end()) return;
        const auto list = std::static_pointer_cast<TypeList>(found->second);
        {
            std::lock_guard listLock(list->mutex);
            released.swap(list->objects);
        }
        S().pool.erase(found);
    }
}

std::size_t ObjectPool::Count(std::type_index type) {
    std::shared_ptr<TypeList> list;
    {
        std::lock_guard lock(S().mutex);
        // Uses find instead of AddType, so that asking for a count does not create a list.
        const auto found = S().pool.find(type);
        if (found == S().pool.end()) return 0;
        list = std::static_pointer_cast<TypeList>(found->second);
    }
    std::lock_guard lock(list->mutex);
    return list->objects.size();
}

ServiceLogSink& ObjectPool::Log() {
    return S().log;
}

}  // namespace Core
