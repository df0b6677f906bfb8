#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kiln::engine {

// A parsed Content-Range response header ("bytes 100-199/1000", "bytes 100-199/*" or the
// unsatisfied form "bytes */1000"). Downloaders compare it with the range they asked for before
// they append a body to a partial file.
struct ContentRange {
    std::int64_t first = -1;  // first byte position; -1 in the unsatisfied form
    std::int64_t last = -1;   // last byte position (inclusive); -1 in the unsatisfied form
    std::int64_t total = -1;  // complete length; -1 when the server sent '*'

    bool IsUnsatisfied() const { return first < 0; }
    std::int64_t Length() const { return first < 0 ? 0 : last - first + 1; }

    friend bool operator==(const ContentRange&, const ContentRange&) = default;
};

// Parses a Content-Range header value. Returns nothing for anything malformed: another unit than
// "bytes", last < first, last >= total, negative or overflowing numbers, trailing text.
std::optional<ContentRange> ParseContentRange(std::string_view value);

}  // namespace kiln::engine
