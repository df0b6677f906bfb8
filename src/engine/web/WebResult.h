#pragma once

namespace kiln::engine {

// How a web request ended. Every kind other than Success is a failure and comes with an error
// text on the request.
enum class WebResult {
    InProgress,           // not sent yet, or still running
    Success,              // transfer complete; HTTP status below 400 (or a file:// read)
    ConnectionError,      // no connection, connection lost mid-body, certificate refused, bad URL
    ProtocolError,        // the server answered with an HTTP status of 400 or more
    Timeout,              // connect, total or low-speed time-out
    DataProcessingError,  // the body could not be stored (file open, write, rename failed)
    Aborted,              // Abort(), Dispose() or service shut-down
    RangeNotHonoured,     // a range was asked and the answer is not exactly that range (a 200
                          // with the whole file, or a 206 with another Content-Range)
};

// Stable name of a result kind, for logs ("Success", "Timeout", ...).
const char* WebResultName(WebResult result);

}  // namespace kiln::engine
