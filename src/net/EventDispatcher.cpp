/*
 * Keeps a list of handlers per event type and calls them when an event of that type is dispatched.
 * Adding and removing rely on handler equality, which compares target, kind and the raw bytes of
 * the function or method pointer, because std::function objects cannot be compared with each
 * other.
 */
#include "net/EventDispatcher.h"

#include <algorithm>

namespace Tovi::Events {

EventDispatcher::OnEventHandler::OnEventHandler(void (*function)(Event*))
    : _kind(&typeid(void)), _call(function) {
    std::memcpy(_key.data(), &function, sizeof(function));
    _keySize = sizeof(function);
    if (!function) _call = nullptr;
}

bool EventDispatcher::OnEventHandler::operator==(const OnEventHandler& other) const {
    // The type_info objects are also compared by value, since one type may have more than one of
    // them across shared libraries.
    const bool sameKind = _kind == other._kind || (_kind && other._kind && *_kind == *other._kind);
    return _target == other._target && sameKind && _keySize == other._keySize &&
           std::memcmp(_key.data(), other._key.data(), _keySize) == 0;
}

void EventDispatcher::AddEventListener(const std::string& type, const OnEventHandler& handler) {
    std::vector<OnEventHandler>& list = _listeners[type];
    if (std::find(list.begin(), list.end(), handler) != list.end()) return;
    list.push_back(handler);
}

void EventDispatcher::RemoveEventListener(const std::string& type, const OnEventHandler& handler) {
    auto found = _listeners.find(type);
    if (found == _listeners.end()) return;
    std::vector<OnEventHandler>& list = found->second;
    auto last = std::find(list.rbegin(), list.rend(), handler);
    // A reverse iterator's base() is one element further on, so stepping once first gives the
    // forward iterator to the match itself.
    if (last != list.rend()) list.erase(std::next(last).base());
}

// A null target matches the plain function handlers, which have none. Emptied lists stay in the
// map.
void EventDispatcher::RemoveEventListener(const void* target) {
    for (auto& [type, list] : _listeners) {
        std::erase_if(list, [target](const OnEventHandler& h) { return h.target() == target; });
    }
}

void EventDispatcher::RemoveAllListener() {
    _listeners.clear();
}

void EventDispatcher::DispatchEvent(Event* evt) {
    if (!evt) return;
    auto found = _listeners.find(evt->type);
    if (found == _listeners.end()) return;
    // A copy, so a handler may add or remove handlers while it runs.
    const std::vector<OnEventHandler> list = found->second;
    // A handler removed during this loop is still called from the copy, so its target must live
    // until the dispatch ends; one added waits for the next dispatch.
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)(evt);
}

std::size_t EventDispatcher::ListenerCount(const std::string& type) const {
    auto found = _listeners.find(type);
    return found == _listeners.end() ? 0 : found->second.size();
}

}  // namespace Tovi::Events
