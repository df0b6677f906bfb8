#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/IEventListener.h"

namespace Core::Manager {

// One registered listener: its function, its tag (may be absent) and whether it fires once.
class EventReference {
public:
    EventReference(std::shared_ptr<IEventListener> listener_, std::optional<std::string> tag_,
                   bool isOnce_)
        : listener(std::move(listener_)), tag(std::move(tag_)), isOnce(isOnce_) {}

    // Absent or released functions are skipped on delivery.
    bool IsCallable() const { return listener && listener->IsAlive(); }

    const std::shared_ptr<IEventListener> listener;
    const std::optional<std::string> tag;
    const bool isOnce;
};

}  // namespace Core::Manager
