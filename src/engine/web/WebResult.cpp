/*
 * Maps result kinds to fixed texts; the switch has no default, so compilers can warn about a kind
 * without a name.
 */
#include "engine/web/WebResult.h"

namespace kiln::engine {

// Returns string literals, which the caller must not free; a value outside the enum gives
// "Unknown".
const char* WebResultName(WebResult result) {
    switch (result) {
        case WebResult::InProgress:
            return "InProgress";
        case WebResult::Success:
            return "Success";
        case WebResult::ConnectionError:
            return "ConnectionError";
        case WebResult::ProtocolError:
            return "ProtocolError";
        case WebResult::Timeout:
            return "Timeout";
        case WebResult::DataProcessingError:
            return "DataProcessingError";
        case WebResult::Aborted:
            return "Aborted";
        case WebResult::RangeNotHonoured:
            return "RangeNotHonoured";
    }
    return "Unknown";
}

}  // namespace kiln::engine
