#pragma once

namespace Core::Interface {

// An object kept in the core's registry of tick objects. Update() takes and returns nothing;
// the registry's owner decides whether and when to call it.
class ITickObject {
public:
    virtual ~ITickObject() = default;
    virtual void Update() = 0;
};

}  // namespace Core::Interface
