#pragma once

#include <any>
#include <string>
#include <vector>

namespace Core::Manager {

// The arguments of one event, handed to each listener in order. The values are whatever the
// raiser passes (texts, numbers, byte buffers, objects); the listener converts them.
using EventArgs = std::vector<std::any>;

// A function registered on the event bus. This is the seam to the Lua layer: its function
// references implement it (Call runs the function with the arguments in protected mode and
// reports its errors itself; IsAlive turns false once the function was released).
class IEventListener {
public:
    virtual ~IEventListener() = default;

    virtual void Call(const EventArgs& args) = 0;
    // False once the underlying function is gone; such listeners are skipped and swept.
    virtual bool IsAlive() const = 0;
    virtual bool Equals(const IEventListener& other) const = 0;
    // The listener's type name, for error messages.
    virtual std::string TypeName() const = 0;

    bool operator==(const IEventListener& other) const { return Equals(other); }
};

}  // namespace Core::Manager
