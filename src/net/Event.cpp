/*
 * Resets an event by emptying its type name for reuse.
 */
#include "net/Event.h"

namespace Tovi::Events {

void Event::Clear() {
    type.clear();
}

}  // namespace Tovi::Events
