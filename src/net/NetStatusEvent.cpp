/*
 * Fills and empties status events; the one-argument Init leaves the message alone, so a reused
 * event depends on Clear to drop old text.
 */
#include "net/NetStatusEvent.h"

namespace Tovi::Events {

NetStatusEvent& NetStatusEvent::Init(std::string statusType) {
    type = std::move(statusType);
    return *this;
}

NetStatusEvent& NetStatusEvent::Init(std::string statusType, std::string msg) {
    type = std::move(statusType);
    message = std::move(msg);
    return *this;
}

void NetStatusEvent::Clear() {
    Event::Clear();
    message.clear();
}

}  // namespace Tovi::Events
