#pragma once

#include <cstdint>

namespace Core {

// Status of a multi-segment download and of each of its parts.
enum class WebLoadStatus : std::int32_t {
    None = 0,         // loader closed; part: unused
    Inited = 1,       // loader: a new segment plan is due; part: initialised, no task yet
    WaitReauest = 2,  // loader: HEAD under way; part: response headers arrived
    Loading = 3,      // loader: parts downloading; part: body being saved
    Done = 4,         // loader: target complete before any request; part: complete
    Error = 5,        // part failed (flag, type and error set)
    WaitNet = 6,      // part: request sent, waiting for the server
    MulPartFile = 7,  // loader: part files being merged
};

}  // namespace Core
