/*
 * Carries one event from Dispatch to Update: the three parts are taken by value and moved in, then
 * handed out as const references that last as long as the event.
 */
#pragma once

#include <string>
#include <utility>

#include "core/EventContext.h"
#include "core/IEventListener.h"

namespace Core::Manager {

// One queued event of the event bus.
class Event {
public:
    Event(EventContext context, std::string name, EventArgs data)
        : _context(std::move(context)), _name(std::move(name)), _data(std::move(data)) {}

    const EventContext& Context() const { return _context; }
    const std::string& Name() const { return _name; }
    const EventArgs& Data() const { return _data; }

private:
    EventContext _context;
    std::string _name;
    EventArgs _data;
};

}  // namespace Core::Manager
