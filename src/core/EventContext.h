#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace Core::Manager {

// The object under which listeners are registered on the event bus, compared by identity.
// Made from a shared object (kept alive while the bus holds the context), from a plain pointer
// (the owner removes its listeners before the object dies), or by the Lua layer from a value's
// identity plus a keep-alive handle of its own (for example a registry reference).
// A default-made context is absent.
class EventContext {
public:
    EventContext() = default;
    explicit EventContext(const void* identity, std::shared_ptr<const void> keepAlive = nullptr)
        : _identity(identity), _keepAlive(std::move(keepAlive)) {}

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

    bool operator==(const EventContext& other) const { return _identity == other._identity; }

    struct Hash {
        std::size_t operator()(const EventContext& context) const {
            return std::hash<const void*>()(context._identity);
        }
    };

private:
    const void* _identity = nullptr;
    std::shared_ptr<const void> _keepAlive;
};

}  // namespace Core::Manager
