#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "net/Event.h"

namespace Tovi::Events {

// A table of handlers keyed by event type name; the base of every game connection.
// Main thread only.
class EventDispatcher {
public:
    // A handler: a function, or a method bound to its target object. Two handlers are equal
    // when they have the same target and the same function.
    class OnEventHandler {
    public:
        OnEventHandler() = default;
        explicit OnEventHandler(void (*function)(Event*));
        template <class T>
        OnEventHandler(T* target, void (T::*method)(Event*));

        const void* target() const { return _target; }
        explicit operator bool() const { return static_cast<bool>(_call); }
        void operator()(Event* evt) const {
            if (_call) _call(evt);
        }
        bool operator==(const OnEventHandler& other) const;

    private:
        const void* _target = nullptr;
        const std::type_info* _kind = nullptr;
        std::array<unsigned char, 32> _key{};
        std::size_t _keySize = 0;
        std::function<void(Event*)> _call;
    };

    EventDispatcher() = default;
    virtual ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Appends the handler to the type's list unless an equal one is already there.
    void AddEventListener(const std::string& type, const OnEventHandler& handler);
    // Removes the last equal handler of that type, if any.
    void RemoveEventListener(const std::string& type, const OnEventHandler& handler);
    // Removes every handler bound to `target`, from every list.
    void RemoveEventListener(const void* target);
    virtual void RemoveAllListener();
    // Calls the type's handlers from the last added to the first; nothing for a null event or
    // a type without handlers.
    virtual void DispatchEvent(Event* evt);

    // Handlers listed for a type (diagnostics, tests).
    std::size_t ListenerCount(const std::string& type) const;

protected:
    std::map<std::string, std::vector<OnEventHandler>> _listeners;
};

template <class T>
EventDispatcher::OnEventHandler::OnEventHandler(T* target, void (T::*method)(Event*))
    : _target(target),
      _kind(&typeid(T)),
      _call([target, method](Event* evt) { (target->*method)(evt); }) {
    static_assert(sizeof(method) <= sizeof(_key), "method pointers fit the key");
    std::memcpy(_key.data(), &method, sizeof(method));
    _keySize = sizeof(method);
}

}  // namespace Tovi::Events
