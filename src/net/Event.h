#pragma once

#include <string>

#include "core/IClear.h"

namespace Tovi::Events {

// The base of the game connections' events: a type name. Pooled events reset themselves with
// Clear(). Unrelated to the queued record of the Lua event bus.
class Event : public IClear {
public:
    // A default type name; nothing uses it.
    static inline const std::string Event_Def = "event_def";

    Event() = default;
    explicit Event(std::string type) : type(std::move(type)) {}
    ~Event() override = default;

    // Forgets the type (empty stands for none).
    void Clear() override;

    std::string type;
};

}  // namespace Tovi::Events
