#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace Core::Manager {

// The object under which listeners are registered on the event bus, compared by identity.
// Made from a shared object (kept alive while the bus holds the context), from a plain pointer
// (the owner removes its listeners before the object dies), or by the Lua layer from a value's
// identity plus a keep-alive handle of its own (for example a registry reference) and a scope:
// the VM the value lives in. Two contexts are the same when identity and scope agree, so a table
// of a new VM that happens to lie at the address of an old VM's table is a context of its own.
// A default-made context is absent.
class EventContext {
public:
    EventContext() = default;
    explicit EventContext(const void* identity, std::shared_ptr<const void> keepAlive = nullptr,
                          const void* scope = nullptr)
        : _identity(identity), _scope(scope), _keepAlive(std::move(keepAlive)) {}

    template <class T>
    static EventContext Of(const T* object) {
        return EventContext(static_cast<const void*>(object));
    }
    template <class T>
    static EventContext Of(const std::shared_ptr<T>& object) {
        return EventContext(static_cast<const void*>(object.get()), object);
    }

    bool IsAbsent() const { return _identity == nullptr; }
    const void* Identity() const { return _identity; }

    const void* Scope() const { return _scope; }

    bool operator==(const EventContext& other) const {
        return _identity == other._identity && _scope == other._scope;
    }

    struct Hash {
        std::size_t operator()(const EventContext& context) const {
            const std::size_t a = std::hash<const void*>()(context._identity);
            return a ^ (std::hash<const void*>()(context._scope) + 0x9e3779b97f4a7c15ULL +
                        (a << 6) + (a >> 2));
        }
    };

private:
    const void* _identity = nullptr;
    const void* _scope = nullptr;
    std::shared_ptr<const void> _keepAlive;
};

}  // namespace Core::Manager
